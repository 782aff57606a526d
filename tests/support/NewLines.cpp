/*
 * Reports what was appended to a file by reading it whole and splitting the part after a
 * remembered byte offset. Only Take moves that offset, so the other queries can be repeated.
 */
#include "tests/support/NewLines.h"

#include "tests/support/WholeFile.h"

#include <sstream>
#include <utility>

NewLines::NewLines(std::string path) : path_(std::move(path)), seen_(ReadWholeFile(path_).size()) {}

std::vector<std::string> NewLines::Split(const std::string& text) const
{
    // substr throws std::out_of_range if the file has become shorter than the mark.
    std::istringstream fresh(text.substr(seen_));
    std::vector<std::string> lines;
    for (std::string line; std::getline(fresh, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> NewLines::Get() const
{
    return Split(ReadWholeFile(path_));
}

std::vector<std::string> NewLines::Take()
{
    // One read supplies both the lines and the new mark, so text appended meanwhile is left for
    // the next call.
    const std::string text = ReadWholeFile(path_);
    std::vector<std::string> lines = Split(text);
    seen_ = text.size();
    return lines;
}

std::string NewLines::Find(const std::string& text) const
{
    for (const std::string& line : Get())
        if (line.find(text) != std::string::npos)
            return line;
    return std::string();
}

int NewLines::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : Get())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}
