#pragma once

#include "game/GameField.h"
#include "xml/XmlElement.h"

#include <initializer_list>
#include <optional>
#include <string>

// One game as the maker defines it in Velmorcfg.cfg: a `game` element of the
// definitions' `games`, its fields in either form. The service joins launcher
// and exe to the game's folder and searches for them as processes; the
// configurator offers the game by its name and writes that name into
// Velmor.cfg as it is.
struct GameDefinition {
    // Each the first field of its name, with its whole text. A definition
    // may lack launcher and exe: it is offered still, and fails when used.
    std::string name;
    std::optional<std::string> launcher;  // the launcher's file name, no ".exe"
    std::optional<std::string> exe;       // the game's program

    // The fields present in game, after checking that the fields named are
    // present: throws XmlException naming the first one missing.
    static GameDefinition Requiring(const XmlElement& game, std::initializer_list<GameField> fields);

    // The first `game` element among definitions whose name is name byte for
    // byte and which has no text of its own. Throws XmlException when there
    // is none, and for a name holding a quote or an angle bracket: the name
    // goes into a pattern, which it must not rewrite (`A"/><game name="B`
    // must not find B).
    static XmlElement& Find(XmlElement& definitions, const std::string& name);

    // Why launcher or exe, first the one then the other, could leave the
    // game's folder or name a device, as `launcher "<v>" is not a plain file
    // name (<why>)`; empty when those present are plain file names.
    std::string FileNameFault() const;
    // The same, preceded by why the name could not be written into
    // Velmor.cfg as `name cannot be written into Velmor.cfg (<why>)`.
    std::string Fault() const;
};
