#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Key files are a few hundred bytes; a larger text is not one of ours.
constexpr std::size_t kMaxPemText = 16 * 1024;

// Takes the bytes of the one PEM block labelled label ("PUBLIC KEY") out of
// text: white space may surround the armour and break the base64 lines,
// nothing else may stand outside or inside it. The reason for a refusal,
// empty when der holds the block's bytes.
std::string ReadPemBlock(const std::string& text, const std::string& label, std::vector<std::uint8_t>& der);
