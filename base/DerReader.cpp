/*
 * Consumes elements from the front of a borrowed range. Next checks tag and length, hands out the
 * contents as a narrower reader over the same bytes, then steps past the element, so nested
 * structures are read by calling Next on what it gave.
 */
#include "base/DerReader.h"

std::string DerReader::Next(std::uint8_t tag, DerReader& contents)
{
    if (size_ < 2)
        return "the data ends before an element";
    if (data_[0] != tag)
        return "an element of another type";
    std::size_t length = data_[1];
    std::size_t header = 2;
    if (length & 0x80) {
        const std::size_t lengthBytes = length & 0x7f;
        if (lengthBytes == 0 || lengthBytes > 2)
            return "an element length of an unsupported form";
        if (size_ < 2 + lengthBytes)
            return "the data ends inside an element length";
        length = 0;
        // Big-endian: the bytes 82 01 00 after a tag give length 256 and header 4.
        for (std::size_t i = 0; i < lengthBytes; ++i)
            length = (length << 8) | data_[2 + i];
        // The shortest form only: one length byte says 128 and more, two say
        // 256 and more.
        if (length < 0x80 || (lengthBytes == 2 && length < 0x100))
            return "an element length not in its shortest form";
        header += lengthBytes;
    }
    // The header is known to fit, so this subtraction cannot wrap.
    if (length > size_ - header)
        return "an element longer than the data";
    contents = DerReader(data_ + header, length);
    data_ += header + length;
    size_ -= header + length;
    return {};
}

std::string DerReader::Last(std::uint8_t tag, DerReader& contents)
{
    // When only trailing bytes are refused, the element is already consumed and contents already
    // set.
    const std::string refusal = Next(tag, contents);
    return refusal.empty() ? EndRefusal() : refusal;
}

std::string DerReader::EndRefusal() const
{
    return size_ == 0 ? std::string() : "bytes after the last element";
}
