/*
 * Decides whether the rest of a patch fits on the volume with the reserve left over, and words the
 * refusal if not.
 */
#include "service/core/SpaceReserve.h"

namespace {

std::string Amount(std::int64_t bytes)
{
    return std::to_string(bytes) + " bytes (" + std::to_string(bytes >> 20) + " MiB)";
}

}

std::string SpaceRefusal(std::int64_t total, std::int64_t held, std::int64_t freeBytes)
{
    // Neither side can overflow: all three are at least zero.
    const std::int64_t needed = held < total ? total - held : 0;
    // With 1 of 3 GiB held, 2 are needed, so at least 3 must be free.
    if (freeBytes >= needed && freeBytes - needed >= kSpaceReserve)
        return std::string();
    return "Not enough free space for the patch: it needs " + Amount(needed) + " more, " + Amount(freeBytes) +
           " are free, and " + Amount(kSpaceReserve) + " must stay free";
}
