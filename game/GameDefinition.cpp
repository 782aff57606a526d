/*
 * Reads a game's definition from its element, finds one by name and explains what is wrong with
 * its texts. Requiring checks that the demanded fields exist before it copies any, and FirstField
 * makes the first of several equal names count throughout. The fault methods answer with a reason,
 * where an empty string means that none was found.
 */
#include "game/GameDefinition.h"

#include "base/PlainFileName.h"
#include "xml/XmlException.h"

namespace {

// The first field of that name, attribute or element; null when there is
// none. Walks without moving the element's cursor.
const XmlElement* FirstField(const XmlElement& game, const char* name)
{
    for (const XmlElement* field = game.firstChild(); field != nullptr; field = field->nextSibling()) {
        if (field->name == name)
            return field;
    }
    return nullptr;
}

// Keeps a missing field (nullopt) apart from one that is present with empty text;
// PlainFileNameFault passes over only the missing one.
std::optional<std::string> ValueOf(const XmlElement& game, const char* name)
{
    const XmlElement* field = FirstField(game, name);
    if (field == nullptr)
        return std::nullopt;
    return field->value;
}

std::string PlainFileNameFault(const char* field, const std::optional<std::string>& value)
{
    if (!value)
        return std::string();
    const std::string reason = UnsafeFileNameReason(*value);
    if (reason.empty())
        return reason;
    return std::string(field) + " \"" + *value + "\" is not a plain file name (" + reason + ")";
}

}  // namespace

GameDefinition GameDefinition::Requiring(const XmlElement& game, std::initializer_list<const char*> fields)
{
    for (const char* field : fields) {
        if (FirstField(game, field) == nullptr) {
            // The library's own failure keeps each program's message for a
            // missing field; asked of a copy, whose cursor may move.
            XmlElement copy(game);
            copy.getChild(field);
        }
    }
    GameDefinition definition;
    // A missing name becomes empty text here unless the caller listed it among the required
    // fields.
    definition.name = ValueOf(game, "name").value_or(std::string());
    definition.launcher = ValueOf(game, "launcher");
    definition.exe = ValueOf(game, "exe");
    return definition;
}

XmlElement& GameDefinition::Find(XmlElement& definitions, const std::string& name)
{
    if (name.find_first_of("\"<>") != std::string::npos)
        throw XmlException(0, "a game name with a quote or an angle bracket finds no definition");
    // The query ends below the game element, and getParent leads back up to it. The result refers
    // into definitions, so changes made through it change that tree.
    return *definitions.query("<game name=\"" + name + "\">")->getParent(1);
}

std::string GameDefinition::FileNameFault() const
{
    // Only one fault is reported at a time: exe is looked at once launcher has none.
    const std::string fault = PlainFileNameFault("launcher", launcher);
    return fault.empty() ? PlainFileNameFault("exe", exe) : fault;
}

std::string GameDefinition::Fault() const
{
    // The name is tested first, and its fault hides those of the file names.
    const std::string reason = XmlElement::unwritableValueReason(name);
    if (!reason.empty())
        return "name cannot be written into Velmor.cfg (" + reason + ")";
    return FileNameFault();
}
