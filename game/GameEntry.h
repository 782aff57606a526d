#pragma once

#include "game/GameField.h"
#include "xml/XmlElement.h"

#include <initializer_list>
#include <string>

// One configured game as the programs use it: the `game` entry of
// Velmor.cfg with what the service adds to it from the game's definition and
// its schedule. Read from and written into the entry's element, so that a
// field keeps its form (attribute or element) and fields not known here
// stay as they are.
struct GameEntry {
    std::string name;
    std::string path;          // the game's installation folder
    std::string patchInfoUrl;  // the chosen regional patch server
    std::string interval;      // minutes between checks, as written
    std::string launcher;      // from the definition: the launcher's name, no ".exe"
    std::string exe;           // from the definition: the game's program
    // The administrator's allowance to start the launcher with the service's
    // rights although others can change it, as written: see TrustsLauncher.
    std::string trustLauncher;
    std::string time;          // the next check's due time, Unix seconds, as written

    // The fields present in the element; a missing one stays empty.
    static GameEntry From(const XmlElement& element);
    // The same, after checking that the fields named are present: throws
    // XmlException naming the first one missing.
    static GameEntry Requiring(const XmlElement& element, std::initializer_list<GameField> fields);
    // The fields an update run needs.
    static GameEntry ForRun(const XmlElement& element);

    // The entry named name among the `games` element of Velmor.cfg, found as
    // a definition is (GameDefinition::Find); throws XmlException when there
    // is none.
    static XmlElement& Find(XmlElement& games, const std::string& name);
    // Appends a bare entry to games: a `game` element with only its name,
    // as an attribute.
    static XmlElement& AddNamed(XmlElement& games, const std::string& name);

    // Writes the fields that have text into element: an existing field keeps
    // its form, a new one becomes a child element; empty fields stay as they
    // are. trust_launcher is the exception: left as written while it holds
    // the same text, otherwise every field of that name goes and the new text,
    // if any, is added as a child element.
    void WriteInto(XmlElement& element) const;
    // Adds the fields the administrator sets (path, patch_info_url,
    // interval) that element lacks, empty, as child elements: the saved
    // entry then shows each of them.
    static void AddSettingFields(XmlElement& element);

    // Only the exact text "1" allows it.
    bool TrustsLauncher() const { return trustLauncher == "1"; }
    std::string LauncherExe() const { return launcher + ".exe"; }
};
