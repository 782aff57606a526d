#include "service/core/GameStateBook.h"

#include "base/FileReplace.h"
#include "base/PrintableText.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <sstream>

namespace {

// The XML writer escapes nothing: a character that would end the attribute
// or the tag, or break the line, is shown as "?". A value from outside (a
// version a player wrote, a name) is cut, so that the book's longest file
// stays within what the configurator reads.
std::string AttributeText(const std::string& text)
{
    std::string safe = PrintableExcerpt(text, GameStateBook::kMaxValueLength);
    for (char& c : safe)
        if (c == '<' || c == '>' || c == '&' || c == '"')
            c = '?';
    return safe;
}

void AddAttribute(XmlElement& element, const char* name, const std::string& value)
{
    element.addChild(name, AttributeText(value))->isAttribute = true;
}

}  // namespace

void GameStateBook::Record(const GameState& state)
{
    const auto found = std::find_if(states_.begin(), states_.end(),
                                    [&](const GameState& known) { return known.name == state.name; });
    if (found != states_.end()) {
        *found = state;
        return;
    }
    if (states_.size() >= kMaxGames)
        states_.erase(states_.begin());
    states_.push_back(state);
}

std::string GameStateBook::Text() const
{
    XmlElement document;
    XmlElement* root = document.addChild("velmor_state", "");
    for (const GameState& state : states_) {
        XmlElement& game = *root->addChild("game", "");
        AddAttribute(game, "name", state.name);
        AddAttribute(game, "version", state.installedVersion);
        AddAttribute(game, "last_check", std::to_string(state.lastCheck));
        AddAttribute(game, "outcome", state.outcome);
        AddAttribute(game, "patch", state.patch);
        AddAttribute(game, "next_check", std::to_string(state.nextCheck));
        if (!state.detail.empty())
            AddAttribute(game, "detail", state.detail);
        if (state.held >= 0) {
            AddAttribute(game, "held", std::to_string(state.held));
            AddAttribute(game, "size", std::to_string(state.size));
            AddAttribute(game, "rate", std::to_string(state.rate));
            AddAttribute(game, "time_left", std::to_string(state.secondsLeft));
        }
    }
    std::ostringstream text;
    text << document;
    return text.str();
}

bool GameStateBook::Save(const std::string& fileName) const
{
    return ReplaceFileWith(fileName, fileName + ".tmp", Text());
}
