#include "game/GameDefinition.h"

#include "base/PlainFileName.h"
#include "xml/XmlException.h"

namespace {

std::optional<std::string> ValueOf(const XmlElement& game, GameField name)
{
    const XmlElement* field = game.child(GameFieldName(name));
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

GameDefinition GameDefinition::Requiring(const XmlElement& game, std::initializer_list<GameField> fields)
{
    for (GameField field : fields)
        game.requiredChild(GameFieldName(field));
    GameDefinition definition;
    definition.name = ValueOf(game, GameField::Name).value_or(std::string());
    definition.launcher = ValueOf(game, GameField::Launcher);
    definition.exe = ValueOf(game, GameField::Exe);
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
    const std::string fault = PlainFileNameFault(GameFieldName(GameField::Launcher), launcher);
    return fault.empty() ? PlainFileNameFault(GameFieldName(GameField::Exe), exe) : fault;
}

std::string GameDefinition::Fault() const
{
    // The name is tested first, and its fault hides those of the file names.
    const std::string reason = XmlElement::unwritableValueReason(name);
    if (!reason.empty())
        return "name cannot be written into Velmor.cfg (" + reason + ")";
    return FileNameFault();
}
