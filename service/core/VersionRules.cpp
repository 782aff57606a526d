/*
 * Turns version texts and patch titles into zero-padded strings whose byte order serves as version
 * order. ParsePatchTitle cuts target and base out of a title and normalizes both; the
 * reached-target test and the patch key build on its result, so they agree on which versions are
 * equal. No state is kept.
 */
#include "service/core/VersionRules.h"

#include <cstddef>

namespace {

std::string PadField(const std::string& field)
{
    const std::size_t width = 10;
    if (field.size() >= width)
        return field;
    return std::string(width - field.size(), '0') + field;
}

}

std::string normalizeVersion(const std::string& text)
{
    const std::size_t dot = text.find('.');
    // Text without a dot fills the second field: "7" becomes "0000000000.0000000007".
    if (dot == std::string::npos)
        return PadField(std::string()) + "." + PadField(text);
    // Only the first dot splits, so "1.2.3" gives the fields "1" and "2.3".
    return PadField(text.substr(0, dot)) + "." + PadField(text.substr(dot + 1));
}

PatchTitle ParsePatchTitle(const std::string& title)
{
    PatchTitle result;
    const std::size_t client = title.find("_client");
    if (client == std::string::npos)
        return result;
    result.isPatch = true;

    const std::string head = title.substr(0, client);
    const std::size_t first = head.find('_');
    std::string target;
    std::string base = "0.0";
    if (first != std::string::npos) {
        const std::size_t second = head.find('_', first + 1);
        // For "p_0.10_0.9_client", the underscores at 1 and 6 give target "0.10" and base "0.9";
        // anything after a third underscore is ignored.
        target = head.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) {
            const std::size_t third = head.find('_', second + 1);
            base = head.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        }
    }
    result.target = normalizeVersion(target);
    result.base = normalizeVersion(base);
    return result;
}

bool ReachedPatchTarget(const std::string& patchFileName, const std::string& installedVersion)
{
    const PatchTitle patch = ParsePatchTitle(patchFileName);
    return !patch.isPatch || normalizeVersion(installedVersion) >= patch.target;
}

std::string PatchVersionsKey(const std::string& patchFileName)
{
    const PatchTitle patch = ParsePatchTitle(patchFileName);
    return patch.isPatch ? patch.base + " " + patch.target : patchFileName;
}
