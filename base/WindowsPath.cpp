#include "base/WindowsPath.h"

#include "base/AsciiText.h"
#include "base/WindowsPathParts.h"

#include <vector>

std::string ComparableWindowsPath(const std::string& path)
{
    const WindowsPathParts<char> parts(LowerAscii(path));
    // ".." climbs no higher than the root: a drive, a share's server and
    // share name (two components), or the "\" of the current drive.
    const std::size_t kept = parts.Share() ? 2 : parts.StartsAtDrive() ? 1 : 0;
    const bool anchored = !parts.Root().empty() || parts.StartsAtDrive();
    std::vector<std::string> resolved;
    for (const std::string& component : parts.Components()) {
        if (component != "..")
            resolved.push_back(component);
        else if (resolved.size() > kept && resolved.back() != "..")
            resolved.pop_back();
        else if (!anchored)
            resolved.push_back(component);
    }

    std::string result = parts.Root();
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        if (i != 0)
            result += '\\';
        result += resolved[i];
    }
    return result;
}

bool SameWindowsPath(const std::string& a, const std::string& b)
{
    return ComparableWindowsPath(a) == ComparableWindowsPath(b);
}
