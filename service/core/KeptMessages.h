#pragma once

#include <mutex>
#include <string>
#include <vector>

// The player's messages kept while a game is played: a box over a running
// game would take it out of its full screen. Only the newest of each game is
// kept, in the order the games first had one; the log has them all.
class KeptMessages {
public:
    struct Message {
        std::string game;
        std::string caption;
        std::string text;
    };

    KeptMessages() = default;
    // Copies what the other keeps, under its lock.
    KeptMessages(const KeptMessages& other);
    KeptMessages& operator=(const KeptMessages& other);

    // Replaces the game's kept message. Safe from any thread.
    void Keep(const std::string& game, const std::string& caption, const std::string& text);
    // Drops the game's kept message, if any.
    void Forget(const std::string& game);
    bool Empty() const;
    // Every kept message, which are then no longer kept.
    std::vector<Message> Take();

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};
