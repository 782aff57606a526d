/*
 * Moves a game entry's text fields between its XML element and the struct. Both directions walk
 * the table kFields, so reading and writing cover the same names. Reading works on a copy of the
 * element, while writing changes the element in place. The launcher allowance takes its own path
 * through WriteAllowance, because it must also be possible to withdraw it.
 */
#include "game/GameEntry.h"

#include "game/GameDefinition.h"
#include "xml/XmlException.h"

namespace {

// Ties a field's name in the file to the struct member that holds it. A new text field needs a row
// in kFields to be read and written.
struct Field {
    const char* name;
    std::string GameEntry::*member;
};

// The entry's text fields by their names in the files.
const Field kFields[] = {
    {"name", &GameEntry::name},         {"path", &GameEntry::path},
    {"patch_info_url", &GameEntry::patchInfoUrl}, {"interval", &GameEntry::interval},
    {"launcher", &GameEntry::launcher}, {"exe", &GameEntry::exe},
    {"time", &GameEntry::time},         {"trust_launcher", &GameEntry::trustLauncher},
};

// Lookups move the element's cursor: they run on a copy.
bool ValueOf(XmlElement& element, const char* field, std::string& value)
{
    // When the field is missing, value keeps what it held, which is how From leaves such members
    // empty.
    try {
        value = element.getChild(field)->getValue();
        return true;
    } catch (const XmlException&) {
        return false;
    }
}

// The allowance is written in one form only, and taking it back leaves no
// field of that name behind, whichever form it had.
void WriteAllowance(XmlElement& element, const char* field, const std::string& value)
{
    XmlElement copy(element);
    std::string current;
    ValueOf(copy, field, current);
    // A missing field reads as empty, so writing an empty allowance where there is none changes
    // nothing.
    if (current == value)
        return;
    // Repeats until nothing of that name is left, so a duplicate cannot keep the old allowance
    // alive.
    while (element.removeChild(field)) {
    }
    if (!value.empty())
        element.addChild(field, value);
}

}

GameEntry GameEntry::From(const XmlElement& element)
{
    XmlElement copy(element);
    GameEntry entry;
    for (const Field& field : kFields)
        ValueOf(copy, field.name, entry.*field.member);
    return entry;
}

GameEntry GameEntry::Requiring(const XmlElement& element, std::initializer_list<const char*> fields)
{
    XmlElement copy(element);
    // Called only for the exception that a missing field raises; the values are read afterwards by
    // From.
    for (const char* field : fields)
        copy.getChild(field);
    return From(element);
}

GameEntry GameEntry::ForRun(const XmlElement& element)
{
    // The interval, time and trust_launcher fields may be missing and are then empty.
    return Requiring(element, {"name", "launcher", "exe", "patch_info_url", "path"});
}

XmlElement& GameEntry::Find(XmlElement& games, const std::string& name)
{
    return GameDefinition::Find(games, name);
}

XmlElement& GameEntry::AddNamed(XmlElement& games, const std::string& name)
{
    XmlElement& entry = *games.addChild("game", "");
    // The name is joined in as it is, so the caller must pass one that can stand between the
    // quotes.
    entry.addAttributes("name=\"" + name + "\"");
    return entry;
}

void GameEntry::WriteInto(XmlElement& element) const
{
    for (const Field& field : kFields) {
        const std::string& value = this->*field.member;
        if (field.member == &GameEntry::trustLauncher)
            WriteAllowance(element, field.name, value);
        else if (!value.empty())
            element.query(field.name)->value = value;
    }
}

void GameEntry::AddSettingFields(XmlElement& element)
{
    for (const Field& field : kFields) {
        // The result of query is not needed: the call itself adds a missing field and leaves an
        // existing one alone.
        if (field.member == &GameEntry::path || field.member == &GameEntry::patchInfoUrl ||
            field.member == &GameEntry::interval)
            element.query(field.name);
    }
}
