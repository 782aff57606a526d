#include "base/WindowsPath.h"

#include "base/AsciiText.h"

#include <vector>

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}

std::string ComparableWindowsPath(const std::string& path)
{
    std::string text = path;
    for (char& c : text)
        if (c == '/')
            c = '\\';
    LowerAsciiInPlace(text);
    if (StartsWith(text, "\\\\?\\unc\\"))
        text.erase(2, 6);
    else if (StartsWith(text, "\\\\?\\") || StartsWith(text, "\\\\.\\"))
        text.erase(0, 4);

    // The root stays as it is: a drive ("c:\"), a share ("\\server\share",
    // whose two names ".." does not climb over) or the "\" of the current drive.
    std::string root;
    std::size_t kept = 0;
    std::string::size_type pos = 0;
    if (text.size() >= 2 && text[1] == ':') {
        root = text.substr(0, 2);
        pos = 2;
    }
    if (pos < text.size() && text[pos] == '\\') {
        const bool share = pos == 0 && text.size() >= 2 && text[1] == '\\';
        root += share ? "\\\\" : "\\";
        pos += share ? 2 : 1;
        kept = share ? 2 : 0;
    }

    std::vector<std::string> segments;
    while (pos < text.size()) {
        std::string::size_type end = text.find('\\', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string segment = text.substr(pos, end - pos);
        pos = end + 1;
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (segments.size() > kept && segments.back() != "..")
                segments.pop_back();
            else if (root.empty())
                segments.push_back(segment);
            continue;
        }
        segments.push_back(segment);
    }

    std::string result = root;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i != 0)
            result += '\\';
        result += segments[i];
    }
    return result;
}

bool SameWindowsPath(const std::string& a, const std::string& b)
{
    return ComparableWindowsPath(a) == ComparableWindowsPath(b);
}
