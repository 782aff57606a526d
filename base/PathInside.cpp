#include "base/PathInside.h"

#include <cstddef>
#include <vector>

namespace {

const char16_t kSeparator = u'\\';

bool StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameComponent(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool IsDrive(const std::u16string& part)
{
    return part.size() == 2 && part[1] == u':' && FoldAscii(part[0]) >= u'a' && FoldAscii(part[0]) <= u'z';
}

// A component that names itself: no "." or "..", nothing that Windows strips
// or reads as a stream.
bool IsPlainComponent(const std::u16string& part)
{
    if (part.back() == u'.' || part.back() == u' ')
        return false;
    return part.find(u':') == std::u16string::npos;
}

// The root (a drive, or "\\" followed by server and share components) and
// the components below it; false when the path is not absolute or not plain.
bool SplitAbsolute(std::u16string path, std::vector<std::u16string>& parts)
{
    for (char16_t& c : path)
        if (c == u'/')
            c = kSeparator;
    for (const std::u16string prefix : {u"\\\\?\\", u"\\??\\", u"\\\\.\\"}) {
        if (StartsWith(path, prefix)) {
            path.erase(0, prefix.size());
            if (path.size() >= 4 && SameComponent(path.substr(0, 4), u"unc\\"))
                path = u"\\" + path.substr(3);
            break;
        }
    }
    std::size_t at = 0;
    if (StartsWith(path, u"\\\\")) {
        parts.push_back(u"\\\\");
        at = 2;
    }
    while (at < path.size()) {
        std::size_t end = path.find(kSeparator, at);
        if (end == std::u16string::npos)
            end = path.size();
        const std::u16string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == u".")
            continue;
        if (parts.empty()) {
            if (!IsDrive(part))
                return false;
        } else if (!IsPlainComponent(part)) {
            return false;
        }
        parts.push_back(part);
    }
    // A share needs its server and share name before anything lies in it.
    return !parts.empty() && (parts[0] != u"\\\\" || parts.size() >= 3);
}

}

bool PathLiesInside(const std::u16string& path, const std::u16string& folder)
{
    std::vector<std::u16string> pathParts;
    std::vector<std::u16string> folderParts;
    if (!SplitAbsolute(path, pathParts) || !SplitAbsolute(folder, folderParts))
        return false;
    if (pathParts.size() <= folderParts.size())
        return false;
    for (std::size_t i = 0; i < folderParts.size(); ++i)
        if (!SameComponent(pathParts[i], folderParts[i]))
            return false;
    return true;
}
