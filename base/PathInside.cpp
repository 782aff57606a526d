#include "base/PathInside.h"

#include "base/WindowsPathParts.h"

#include <cstddef>

namespace {

using Parts = WindowsPathParts<char16_t>;

bool SameComponent(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Parts::FoldAscii(a[i]) != Parts::FoldAscii(b[i]))
            return false;
    return true;
}

// A component that names itself: no "." or "..", nothing that Windows strips
// or reads as a stream.
bool IsPlainComponent(const std::u16string& part)
{
    if (part.back() == u'.' || part.back() == u' ')
        return false;
    return part.find(u':') == std::u16string::npos;
}

// A drive, or a share with its server and share name, and below it only
// plain components.
bool IsPlainAbsolute(const Parts& parts)
{
    const std::size_t first = parts.StartsAtDrive() ? 1 : 0;
    if (first == 0 && !(parts.Share() && parts.Components().size() >= 2))
        return false;
    for (std::size_t i = first; i < parts.Components().size(); ++i)
        if (!IsPlainComponent(parts.Components()[i]))
            return false;
    return true;
}

}

bool PathLiesInside(const std::u16string& path, const std::u16string& folder)
{
    const Parts pathParts(path);
    const Parts folderParts(folder);
    if (!IsPlainAbsolute(pathParts) || !IsPlainAbsolute(folderParts) || pathParts.Root() != folderParts.Root())
        return false;
    const std::vector<std::u16string>& inner = pathParts.Components();
    const std::vector<std::u16string>& outer = folderParts.Components();
    if (inner.size() <= outer.size())
        return false;
    for (std::size_t i = 0; i < outer.size(); ++i)
        if (!SameComponent(inner[i], outer[i]))
            return false;
    return true;
}
