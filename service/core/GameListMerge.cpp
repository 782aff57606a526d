#include "service/core/GameListMerge.h"

#include "base/FileReplace.h"
#include "base/NumberText.h"
#include "base/PlatformError.h"
#include "base/ProgramDir.h"
#include "base/PrintableText.h"
#include "game/GameDefinition.h"
#include "game/GameEntry.h"
#include "service/core/WriteLog.h"
#include "xml/XmlException.h"

#include <exception>

namespace {

// The due time the previous cycle left for this name, if any: between cycles
// the download manager's advanced times must survive the reload.
UnixTime PreviousTime(XmlElement& previous, const std::string& name, UnixTime now)
{
    for (XmlElement* entry = previous.getFirst(); !previous.atEnd(); entry = previous.getNext()) {
        try {
            if (GameEntry::Requiring(*entry, {GameField::Name}).name != name)
                continue;
        } catch (const std::exception&) {
            // An entry without a name must not hide the entries after it.
            continue;
        }
        try {
            return ReadNumber64(GameEntry::Requiring(*entry, {GameField::Time}).time.c_str());
        } catch (const std::exception&) {
            return now;
        }
    }
    return now;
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

// The definitions as the configurator kept them, parsed only once their
// kept signature verifies with the key.
void LoadSignedDefinitions(XmlElement& document, const std::string& fileName, PublisherSignature& key)
{
    std::string bytes;
    std::string signature;
    std::string refusal;
    if (!ReadReplaceableFile(fileName, XmlElement::defaultLoadLimit, bytes)) {
        refusal = "it cannot be read or is too large";
    } else if (!ReadReplaceableFile(fileName + ".sig", PublisherSignature::kMaxSignatureBytes, signature)) {
        refusal = "its kept signature " + fileName + ".sig cannot be read";
    } else {
        try {
            if (!key.Verify(bytes, signature))
                refusal = "its kept signature does not verify with the publisher's key";
        } catch (const PlatformError& error) {
            refusal = std::string("its kept signature could not be checked: ") + error.what();
        }
    }
    if (!refusal.empty())
        throw XmlException(0, WRITE_LOG("MergeGameList", fileName + " is not used: " + refusal));
    document.parse(bytes);
}

// Returns whether the entry merged.
bool MergeEntry(XmlElement& element, XmlElement& definitions, XmlElement& previous, UnixTime now)
{
    GameEntry entry = GameEntry::Requiring(element, {GameField::Name});
    const GameDefinition definition =
        GameDefinition::Requiring(GameDefinition::Find(definitions, entry.name), {GameField::Launcher, GameField::Exe});
    // Both become paths and process searches: a name that could leave the
    // game's folder or name a device fails like a missing definition.
    const std::string fault = definition.FileNameFault();
    if (!fault.empty()) {
        WRITE_LOG("MergeGameList", PrintableText("Game " + entry.name + ": " + fault));
        return false;
    }
    entry.launcher = *definition.launcher;
    entry.exe = *definition.exe;
    entry.time = std::to_string(PreviousTime(previous, entry.name, now));
    entry.WriteInto(element);
    return true;
}

}

int MergeGameList(const std::string& directory, XmlElement& gameList, UnixTime now, PublisherSignature* key)
{
    XmlElement previous(gameList);

    XmlElement configuration;
    LoadListFile(configuration, JoinPath(directory, "Velmor.cfg"));
    // Assigned from its own descendant, the document keeps its empty parent
    // link; the list then links to nothing that goes away with this call.
    configuration = *configuration.getChild("velmor")->getChild("games");
    gameList = configuration;

    XmlElement definitionsFile;
    if (key)
        LoadSignedDefinitions(definitionsFile, JoinPath(directory, "Velmorcfg.cfg"), *key);
    else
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
