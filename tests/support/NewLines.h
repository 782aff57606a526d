#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lines a file (a log, a server's access log) gained since a mark: the
// moment the object was made, moved on by each Take.
class NewLines {
public:
    explicit NewLines(std::string path);

    std::vector<std::string> Get() const;
    // The lines since the mark, and the mark moved past them.
    std::vector<std::string> Take();
    // The first new line that contains text, or "".
    std::string Find(const std::string& text) const;
    int Count(const std::string& text) const;

private:
    std::vector<std::string> Split(const std::string& text) const;

    std::string path_;
    std::size_t seen_;
};
