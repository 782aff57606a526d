#pragma once

#include "xml/XmlElement.h"

#include <string>

// Velmor.cfg as the main window edits it: read at start-up, or the default
// when it cannot be used; changed by the game dialog's entries and the
// download fields; written whole by Save. Nothing reaches the file but Save.
class ConfigurationDocument {
public:
    // The save writes tempFileName beside the file, then puts it in its place.
    ConfigurationDocument(std::string fileName, std::string tempFileName);

    // Reads the file, or takes the default that names the maker's web server
    // at baseAddress when the file is missing or cannot be used. Returns a
    // line for the log when the file was dropped for a reason that its text
    // does not show, else nothing.
    std::string Load(const std::string& baseAddress);

    // The root element; throws XmlException when the document has none.
    XmlElement& Velmor();
    const XmlElement& Document() const { return document_; }

    // The game's entry, added with its name alone when it is not there yet.
    XmlElement& EntryFor(const std::string& gameName);
    // Takes entry in place of the game's entry, or adds it; returns whether
    // there was one.
    bool Store(const std::string& gameName, const XmlElement& entry);

    // Writes the whole document in place of the file, with CR LF line
    // breaks; false when it could not, and the file is as it was.
    bool Save() const;

private:
    std::string fileName_;
    std::string tempFileName_;
    XmlElement document_;
};
