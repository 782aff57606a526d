#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Key files are a few hundred bytes; a larger text is not one of ours.
constexpr std::size_t kMaxPemText = 16 * 1024;

// Takes the bytes of the PEM blocks labelled label ("PUBLIC KEY") out of
// text, one to maxBlocks of them in a row: white space may surround each
// block's armour and break its base64 lines, nothing else may stand outside
// or inside them. The reason for a refusal, empty when blocks holds each
// block's bytes in order.
std::string ReadPemBlocks(const std::string& text, const std::string& label, std::size_t maxBlocks,
                          std::vector<std::vector<std::uint8_t>>& blocks);
