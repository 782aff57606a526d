#include "game/DownloadLimits.h"

#include "base/NumberText.h"

#include <cstdint>
#include <string>

namespace {

long long ReadLimit(const XmlElement& velmor, const char* name, long long fallback)
{
    const XmlElement* field = velmor.child(name);
    if (field == nullptr)
        return fallback;
    const std::string text = field->getValue();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    std::size_t pos = 0;
    std::int64_t value = 0;
    if (!ReadDecimal(text, pos, value) || value > DownloadLimits::kMostKiB)
        return DownloadLimits::kMostKiB;
    return value;
}

}  // namespace

DownloadLimits DownloadLimits::From(const XmlElement& velmor)
{
    DownloadLimits limits;
    limits.alwaysKiB = ReadLimit(velmor, kAlwaysName, kDefaultAlwaysKiB);
    limits.playingKiB = ReadLimit(velmor, kPlayingName, kDefaultPlayingKiB);
    return limits;
}

void DownloadLimits::WriteInto(XmlElement& velmor) const
{
    velmor.query(kAlwaysName)->value = std::to_string(alwaysKiB);
    velmor.query(kPlayingName)->value = std::to_string(playingKiB);
}
