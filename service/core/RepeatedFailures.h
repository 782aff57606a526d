#pragma once

#include <map>
#include <string>

// The patches whose application keeps failing, per game, for as long as the
// service runs: a patch the launcher cannot apply would otherwise be
// downloaded and handed to it again at every check.
class RepeatedFailures {
public:
    // Failures in a row after which a patch is held back.
    static constexpr int kLimit = 3;

    // False while the game's patch is held back. A patch other than the one
    // counted starts the game's count afresh; patches are told apart by their
    // versions, not by how the feed spells them.
    bool MayApply(const std::string& game, const std::string& patch);

    // Counts the outcome of handing patch to the game's launcher; a success
    // clears the count. True exactly when this failure holds the patch back,
    // the one moment to tell the player.
    bool Record(const std::string& game, const std::string& patch, bool applied);

private:
    struct Count {
        std::string patch;  // its versions' key
        int failures = 0;
    };

    // One entry per configured game that had a patch handed over.
    std::map<std::string, Count> counts_;
};
