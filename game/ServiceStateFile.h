#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The service's state file (Velmor.state beside Velmor.log) as the programs
// that show it read it: per game its last run, or how far its download has
// come. Read shared, so that the service's replace of it never fails for our
// read; a missing, oversized or broken file gives no games: what shows it is
// a glance, never a reason for an error box.
class ServiceStateFile {
public:
    // Bounds on what the file may make a window hold.
    static constexpr std::size_t MaxFileBytes = 256 * 1024;
    static constexpr std::size_t MaxGames = 256;

    // One game's values, each on one line (control characters are blanks);
    // the counts are -1 where unknown or no count.
    struct Game {
        std::string name;
        std::string version;
        std::string lastCheck;  // Unix time, as the file holds it
        std::string outcome;
        std::string nextCheck;
        std::string detail;
        bool downloading = false;  // the file has a download's progress
        std::int64_t held = -1;
        std::int64_t size = -1;
        std::int64_t rate = -1;
        std::int64_t secondsLeft = -1;

        // "Downloading 45 %" while it downloads, else the outcome.
        std::string OutcomeText() const;
        // The download's progress while it downloads, else the detail.
        std::string DetailText() const;
    };

    static std::vector<Game> Read(const std::string& fileName);
    static std::vector<Game> Parse(const std::string& text);

    // A download's outcome: "Downloading 45 %" when its size is known.
    static std::string DownloadingText(std::int64_t held, std::int64_t size);
    // A download's details: "120.5 of 512.0 MB, 3.2 MB/s, 2 min left"; what
    // is unknown (-1) is left out.
    static std::string ProgressText(std::int64_t held, std::int64_t size, std::int64_t rate,
                                    std::int64_t secondsLeft);
};
