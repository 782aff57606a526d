#pragma once

#include <cstdint>

// Reads a number the way atol does (leading white space, an optional sign,
// digits up to the first non-digit; no digits read as 0), with values beyond
// 32 bits held at the nearest bound instead of wrapping. Both configuration
// files and the game dialog's stored interval are read so.
// SpinEdit::ValueOf (configurator/core) reads by other rules: a spin edit
// takes a text that is not wholly a number as its minimum.
std::int32_t ReadNumber(const char* text);
