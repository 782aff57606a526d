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
    {"time", &GameEntry::time},
};

const char kTrustLauncher[] = "trust_launcher";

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
    std::string trust;
    entry.trustLauncher = ValueOf(copy, kTrustLauncher, trust) && trust == "1";
    return entry;
}

GameEntry GameEntry::ForRun(const XmlElement& element)
{
    XmlElement copy(element);
    for (const char* required : {"name", "launcher", "exe", "patch_info_url", "path"})
        copy.getChild(required);
    return From(element);
}

void GameEntry::WriteInto(XmlElement& element) const
{
    for (const Field& field : kFields)
        if (!(this->*field.member).empty())
            element.query(field.name)->value = this->*field.member;
    if (trustLauncher)
        element.query(kTrustLauncher)->value = "1";
    else
        element.removeChild(kTrustLauncher);
}
