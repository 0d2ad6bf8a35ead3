#include "formats/byte_fields.h"

namespace korpel::formats {

std::string ByteFields::Text(std::size_t offset, std::size_t length) const {
    std::string text;
    for (std::size_t i = 0; i < length && Holds(offset + i, 1); ++i) {
        const unsigned c = bytes_[offset + i];
        if (c == 0) break;
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else if (c >= 0xA0) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += '?';
        }
    }
    return text;
}

}  // namespace korpel::formats
