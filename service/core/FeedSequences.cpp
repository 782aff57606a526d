/*
 * Keeps each game's highest accepted sequence in a map and mirrors it to a text file. Load fills
 * the map from the file, Highest answers from memory, and Accept raises an entry and rewrites the
 * file from Text. Without a file name, Accept works in memory alone.
 */
#include "service/core/FeedSequences.h"

#include "base/FileReplace.h"
#include "base/NumberText.h"

#include <fstream>

namespace {

// A line break in a name would split its line, and the next Load would then reject the whole file.
bool Storable(const std::string& game)
{
    return !game.empty() && game.size() <= FeedSequences::kMaxNameBytes &&
           game.find_first_of("\r\n") == std::string::npos;
}

// "<digits> <digits> <name>", nothing else.
bool ReadLine(const std::string& line, std::string& game, FeedSequences::Accepted& accepted)
{
    std::size_t pos = 0;
    std::int64_t sequence = 0;
    std::int64_t at = 0;
    if (!ReadDecimal(line, pos, sequence) || pos >= line.size() || line[pos++] != ' ')
        return false;
    if (!ReadDecimal(line, pos, at) || pos >= line.size() || line[pos++] != ' ')
        return false;
    // The name is the rest of the line and may hold spaces: "12 1700000000 My Game" gives sequence
    // 12, that time and "My Game".
    game = line.substr(pos);
    accepted.sequence = sequence;
    accepted.at = at;
    return Storable(game);
}

}

std::string FeedSequences::Load(const std::string& fileName)
{
    // Stored before anything can fail, so a later Accept writes to this file even when it was
    // missing or did not read.
    fileName_ = fileName;
    games_.clear();
    if (!std::ifstream(fileName, std::ios::binary))
        return fileName + " does not exist yet: no signed feed has been accepted before";
    std::string text;
    if (!ReadReplaceableFile(fileName, kMaxFileBytes, text))
        return fileName + " cannot be read or is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    // Filled apart and moved into games_ only after every line has read, so a bad line leaves no
    // partial list.
    std::map<std::string, Accepted> read;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return fileName + " ends within a line";
        std::string game;
        Accepted accepted;
        if (!ReadLine(text.substr(start, end - start), game, accepted) || read.count(game) != 0 ||
            read.size() == kMaxGames)
            return fileName + " has a line that does not read";
        read[game] = accepted;
        start = end + 1;
    }
    games_ = std::move(read);
    return std::string();
}

const FeedSequences::Accepted* FeedSequences::Highest(const std::string& game) const
{
    const auto found = games_.find(game);
    return found == games_.end() ? nullptr : &found->second;
}

bool FeedSequences::Accept(const std::string& game, std::int64_t sequence, UnixTime now)
{
    const auto found = games_.find(game);
    // An equal or lower sequence changes nothing: the first acceptance keeps its time, and the
    // file is not rewritten at each check.
    if (found != games_.end() && found->second.sequence >= sequence)
        return true;
    // Room is made only for a new name; raising a game already held does not grow the map.
    if (found == games_.end() && games_.size() == kMaxGames) {
        auto oldest = games_.begin();
        for (auto entry = games_.begin(); entry != games_.end(); ++entry)
            if (entry->second.at < oldest->second.at)
                oldest = entry;
        games_.erase(oldest);
    }
    games_[game] = Accepted{sequence, now};
    if (fileName_.empty())
        return true;
    return ReplaceFileWith(fileName_, fileName_ + ".tmp", Text());
}

std::string FeedSequences::Text() const
{
    std::string text;
    for (const auto& entry : games_)
        if (Storable(entry.first))
            text += std::to_string(entry.second.sequence) + " " + std::to_string(entry.second.at) + " " +
                    entry.first + "\n";
    return text;
}
