#include "game/GameEntry.h"

#include "game/GameDefinition.h"

namespace {

struct Field {
    GameField field;
    std::string GameEntry::*member;
};

// The entry's text fields, in the order they are written.
const Field kFields[] = {
    {GameField::Name, &GameEntry::name},         {GameField::Path, &GameEntry::path},
    {GameField::PatchInfoUrl, &GameEntry::patchInfoUrl}, {GameField::Interval, &GameEntry::interval},
    {GameField::Launcher, &GameEntry::launcher}, {GameField::Exe, &GameEntry::exe},
    {GameField::Time, &GameEntry::time},         {GameField::TrustLauncher, &GameEntry::trustLauncher},
};

// The allowance is written in one form only, and taking it back leaves no
// field of that name behind, whichever form it had.
void WriteAllowance(XmlElement& element, const char* field, const std::string& value)
{
    const XmlElement* current = element.child(field);
    if (std::string(current != nullptr ? current->getValue() : "") == value)
        return;
    while (element.removeChild(field)) {
    }
    if (!value.empty())
        element.addChild(field, value);
}

}

GameEntry GameEntry::From(const XmlElement& element)
{
    GameEntry entry;
    for (const Field& field : kFields) {
        if (const XmlElement* found = element.child(GameFieldName(field.field)))
            entry.*field.member = found->getValue();
    }
    return entry;
}

GameEntry GameEntry::Requiring(const XmlElement& element, std::initializer_list<GameField> fields)
{
    for (GameField field : fields)
        element.requiredChild(GameFieldName(field));
    return From(element);
}

GameEntry GameEntry::ForRun(const XmlElement& element)
{
    return Requiring(element, {GameField::Name, GameField::Launcher, GameField::Exe, GameField::PatchInfoUrl,
                               GameField::Path});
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
            WriteAllowance(element, GameFieldName(field.field), value);
        else if (!value.empty())
            element.query(GameFieldName(field.field))->value = value;
    }
}

void GameEntry::AddSettingFields(XmlElement& element)
{
    for (const Field& field : kFields) {
        if (field.member == &GameEntry::path || field.member == &GameEntry::patchInfoUrl ||
            field.member == &GameEntry::interval)
            element.query(GameFieldName(field.field));
    }
}
