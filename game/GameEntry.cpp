#include "game/GameEntry.h"

#include "xml/XmlException.h"

namespace {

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
    try {
        value = element.getChild(field)->getValue();
        return true;
    } catch (const XmlException&) {
        return false;
    }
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
    for (const char* field : fields)
        copy.getChild(field);
    return From(element);
}

GameEntry GameEntry::ForRun(const XmlElement& element)
{
    return Requiring(element, {"name", "launcher", "exe", "patch_info_url", "path"});
}

void GameEntry::WriteInto(XmlElement& element) const
{
    for (const Field& field : kFields) {
        const std::string& value = this->*field.member;
        if (!value.empty())
            element.query(field.name)->value = value;
        else if (field.member == &GameEntry::trustLauncher)
            while (element.removeChild(field.name)) {
            }
    }
}
