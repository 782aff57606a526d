#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Walks DER's tag-length-value elements over bytes it does not own, as strict
// DER writes them: one tag byte, the length in its shortest form (no
// indefinite length, at most two length bytes: the keys and signatures read
// here are far smaller), contents that lie wholly inside the range.
class DerReader {
public:
    DerReader() = default;
    DerReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Reads the next element, which must carry tag, and gives its contents
    // as a reader of their own. The reason for a refusal, empty when read.
    std::string Next(std::uint8_t tag, DerReader& contents);
    // Next, for an element that must be the last one.
    std::string Last(std::uint8_t tag, DerReader& contents);
    // The reason when bytes remain after the last element, else empty.
    std::string EndRefusal() const;

    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
