#include "configurator/core/ConfigurationDocument.h"

#include "base/FileReplace.h"
#include "game/GameEntry.h"
#include "xml/XmlException.h"

#include <sstream>

namespace {

// Text mode on Windows stores every line break as CR LF; done here so the
// file is the same whatever the runtime's notion of text mode.
std::string WithCrLf(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

}  // namespace

ConfigurationDocument::ConfigurationDocument(std::string fileName, std::string tempFileName)
    : fileName_(std::move(fileName)), tempFileName_(std::move(tempFileName))
{
}

std::string ConfigurationDocument::Load(const std::string& baseAddress)
{
    std::string dropped;
    try {
        try {
            try {
                document_.load(fileName_);
            } catch (const XmlException& error) {
                // Dropped like a broken file, with a line saying why: it
                // may well look sound to the user.
                if (error.code == XmlException::FileTooLarge)
                    dropped = fileName_ + ": " + error.message;
                throw;
            }
            document_.getChild("velmor")->getChild("velmorurl");
            document_.getChild("velmor")->getChild("games");
        } catch (const std::exception&) {
            document_.parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><velmor><velmorurl>" + baseAddress +
                            "/software/Velmor/</velmorurl></velmor>");
        }
    } catch (const std::exception&) {
        document_.clearChildren();
    }
    return dropped;
}

XmlElement& ConfigurationDocument::Velmor()
{
    return *document_.getChild("velmor");
}

XmlElement& ConfigurationDocument::EntryFor(const std::string& gameName)
{
    try {
        return GameEntry::Find(*Velmor().getChild("games"), gameName);
    } catch (...) {
        return GameEntry::AddNamed(*Velmor().query("games"), gameName);
    }
}

bool ConfigurationDocument::Store(const std::string& gameName, const XmlElement& entry)
{
    XmlElement& games = *document_.query("velmor")->query("games");
    XmlElement* target;
    bool found;
    try {
        target = &GameEntry::Find(games, gameName);
        found = true;
    } catch (const XmlException&) {
        target = games.addChild("game", "");
        found = false;
    }
    *target = entry;
    return found;
}

bool ConfigurationDocument::Save() const
{
    try {
        std::ostringstream text;
        text << document_;
        return ReplaceFileWith(fileName_, tempFileName_, WithCrLf(text.str()));
    } catch (const std::exception&) {
        return false;
    }
}
