#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korpel::formats {

// Fields of a header read by offset; every read is checked against the
// bytes there are, and a field past the end reads as 0 (callers check the
// length first where that matters).
class ByteFields {
public:
    explicit ByteFields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    bool Holds(std::size_t offset, std::size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    unsigned Byte(std::size_t offset) const { return Holds(offset, 1) ? bytes_[offset] : 0u; }
    unsigned WordBE(std::size_t offset) const { return Byte(offset) << 8 | Byte(offset + 1); }
    unsigned WordLE(std::size_t offset) const { return Byte(offset) | Byte(offset + 1) << 8; }
    std::uint32_t LongBE(std::size_t offset) const {
        return static_cast<std::uint32_t>(WordBE(offset)) << 16 | WordBE(offset + 2);
    }
    std::uint32_t LongLE(std::size_t offset) const {
        return WordLE(offset) | static_cast<std::uint32_t>(WordLE(offset + 2)) << 16;
    }
    // Whether the bytes at `offset` are exactly `text`.
    bool Matches(std::size_t offset, std::string_view text) const {
        if (!Holds(offset, text.size())) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (bytes_[offset + i] != static_cast<std::uint8_t>(text[i])) return false;
        return true;
    }
    // A zero-padded text field of `length` bytes, ending at its first zero.
    // Bytes are taken as Windows-1252 (its Latin-1 part) and written as
    // UTF-8; a control character or an undefined byte becomes '?', so no
    // field can break a line of the listing.
    std::string Text(std::size_t offset, std::size_t length) const;

    std::span<const std::uint8_t> Bytes(std::size_t offset, std::size_t length) const {
        return Holds(offset, length) ? bytes_.subspan(offset, length) : std::span<const std::uint8_t>();
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace korpel::formats
