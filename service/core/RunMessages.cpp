#include "service/core/RunMessages.h"

#include <exception>
#include <utility>

RunMessages::RunMessages(std::string game, KeptMessages& kept, std::function<bool(const std::string& except)> playing,
                         Show show)
    : game_(std::move(game)), kept_(kept), playing_(std::move(playing)), show_(std::move(show))
{
}

void RunMessages::Tell(const std::string& caption, const std::string& text)
{
    // The log has the line already, whatever becomes of the box.
    bool played = false;
    try {
        played = playing_ && playing_(following_);
    } catch (const std::exception&) {
        // The process list could not be read: the player is told as ever.
    }
    if (played) {
        kept_.Keep(game_, caption, text);
        return;
    }
    // What was kept for the game is older than this: shown later, it would
    // contradict it.
    kept_.Forget(game_);
    show_(caption, text);
}
