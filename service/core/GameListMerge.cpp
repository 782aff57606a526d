#include "service/core/GameListMerge.h"

#include "base/NumberText.h"
#include "base/PlainFileName.h"
#include "base/ProgramDir.h"
#include "base/PrintableText.h"
#include "service/core/WriteLog.h"
#include "xml/XmlException.h"

#include <exception>

namespace {

// The definition is found with a pattern text built from the name. A quote
// or an angle bracket in the name would let the name rewrite the pattern
// (`A"/><game name="B` must not find B), so such a name finds nothing.
bool FitsIntoPattern(const std::string& name)
{
    return name.find_first_of("\"<>") == std::string::npos;
}

// Fields of the entry are got or created, so an existing one keeps its form.
void SetField(XmlElement& entry, const char* field, const std::string& value)
{
    entry.query(field)->value = value;
}

// The due time the previous cycle left for this name, if any: between cycles
// the download manager's advanced times must survive the reload.
UnixTime PreviousTime(XmlElement& previous, const std::string& name, UnixTime now)
{
    for (XmlElement* entry = previous.getFirst(); !previous.atEnd(); entry = previous.getNext()) {
        XmlElement* entryName;
        try {
            entryName = entry->getChild("name");
        } catch (const std::exception&) {
            // An entry without a name must not hide the entries after it.
            continue;
        }
        if (entryName->value != name)
            continue;
        try {
            return ReadNumber(entry->getChild("time")->getValue());
        } catch (const std::exception&) {
            return now;
        }
    }
    return now;
}

// Logs why a field of a definition is not a plain file name.
bool IsPlainField(const std::string& game, const char* field, const std::string& value)
{
    const std::string reason = UnsafeFileNameReason(value);
    if (reason.empty())
        return true;
    WRITE_LOG("MergeGameList", PrintableText("Game " + game + ": " + field + " \"" + value +
                                             "\" is not a plain file name (" + reason + ")"));
    return false;
}

// Loads one of the two files. One past the size cap fails like a broken
// file, with a line saying so: the cycle's own line only says that no game
// is valid.
void LoadListFile(XmlElement& document, const std::string& fileName)
{
    try {
        document.load(fileName);
    } catch (const XmlException& error) {
        if (error.code == XmlException::FileTooLarge)
            WRITE_LOG("MergeGameList", fileName + ": " + error.message);
        throw;
    }
}

// Returns whether the entry merged.
bool MergeEntry(XmlElement& entry, XmlElement& definitions, XmlElement& previous, UnixTime now)
{
    const std::string name = entry.getChild("name")->value;
    XmlElement* definition = FindGameDefinition(definitions, name);
    if (!definition)
        return false;
    const std::string launcher = definition->getChild("launcher")->value;
    const std::string exe = definition->getChild("exe")->value;
    // Both become paths and process searches: a name that could leave the
    // game's folder or name a device fails like a missing definition.
    if (!IsPlainField(name, "launcher", launcher) || !IsPlainField(name, "exe", exe))
        return false;
    SetField(entry, "launcher", launcher);
    SetField(entry, "exe", exe);
    SetField(entry, "time", std::to_string(PreviousTime(previous, name, now)));
    return true;
}

}

XmlElement* FindGameDefinition(XmlElement& definitions, const std::string& name)
{
    if (!FitsIntoPattern(name))
        return nullptr;
    try {
        return definitions.query("<game name=\"" + name + "\">")->getParent(1);
    } catch (const XmlException&) {
        return nullptr;
    }
}

int MergeGameList(const std::string& directory, XmlElement& gameList, UnixTime now)
{
    XmlElement previous(gameList);

    XmlElement configuration;
    LoadListFile(configuration, JoinPath(directory, "Velmor.cfg"));
    // Assigned from its own descendant, the document keeps its empty parent
    // link; the list then links to nothing that goes away with this call.
    configuration = *configuration.getChild("velmor")->getChild("games");
    gameList = configuration;

    XmlElement definitionsFile;
    LoadListFile(definitionsFile, JoinPath(directory, "Velmorcfg.cfg"));
    XmlElement& definitions = *definitionsFile.getChild("velmorcfg")->getChild("games");

    int count = 0;
    for (XmlElement* entry = gameList.getFirst(); !gameList.atEnd(); entry = gameList.getNext()) {
        // One guard per entry, XML errors included: a broken entry is left
        // unmerged and the entries after it still merge.
        try {
            if (MergeEntry(*entry, definitions, previous, now))
                ++count;
        } catch (const std::exception&) {
        }
    }
    return count;
}
