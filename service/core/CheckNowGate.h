#pragma once

#include <cstdint>

// How often the player's "Check now" may start a pass: any interactive user
// may send the request, and a pass costs every game's feed request and its
// lines in the log. A request within the spacing of the last pass it started
// is kept, and all such requests start one pass at the spacing's end.
class CheckNowGate {
public:
    static constexpr std::uint32_t kSpacingMs = 60 * 1000;

    explicit CheckNowGate(std::uint32_t spacingMs = kSpacingMs) : spacingMs_(spacingMs) {}

    // Milliseconds until an asked pass may start, on a steady clock: 0 now.
    std::uint32_t MsUntilOpen(std::uint64_t nowMs) const;
    // An asked pass starts now: the spacing counts from here.
    void PassStarted(std::uint64_t nowMs);
    // A request is kept for the spacing's end: true for the first such one
    // since the last pass started, which the log names.
    bool KeptFirst();

private:
    std::uint32_t spacingMs_;
    bool started_ = false;
    std::uint64_t startedMs_ = 0;
    bool kept_ = false;
};
