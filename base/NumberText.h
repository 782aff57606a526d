#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a number the way atol does (leading white space, an optional sign,
// digits up to the first non-digit; no digits read as 0), with values beyond
// 32 bits held at the nearest bound instead of wrapping. Both configuration
// files and the game dialog's stored interval are read so.
// SpinEdit::ValueOf (configurator/core) reads by other rules: a spin edit
// takes a text that is not wholly a number as its minimum.
std::int32_t ReadNumber(const char* text);
// The same, held at the 64-bit bounds: times in seconds, which outgrow 32
// bits in 2038.
std::int64_t ReadNumber64(const char* text);

// Reads the decimal digits at pos, moving pos past them: a size or offset
// that a peer sends. False when there is no digit at pos or the number does
// not fit in 63 bits; such a number is refused rather than held at a bound.
bool ReadDecimal(const std::string& text, std::size_t& pos, std::int64_t& value);
