#include "export/source_text.h"

namespace korpel::source {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kIndent = 8;
constexpr std::size_t kCommentColumn = 32;
}  // namespace

std::string Hex(unsigned value, int digits) {
    std::string text(static_cast<std::size_t>(digits) + 1, '$');
    for (int i = digits; i >= 1; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kHexDigits[value & 0xF];
    return text;
}

void PutHex(std::string& out, unsigned value, int digits) {
    out += '$';
    for (int i = digits - 1; i >= 0; --i) out += kHexDigits[(value >> (4 * i)) & 0xF];
}

void PutLine(std::string& out, std::string_view text, std::string_view comment) {
    const std::size_t start = out.size();
    out.append(kIndent, ' ');
    out += text;
    if (!comment.empty()) {
        const std::size_t width = out.size() - start;
        out.append(width < kCommentColumn ? kCommentColumn - width : 1, ' ');
        out += "; ";
        out += comment;
    }
    out += '\n';
}

}  // namespace korpel::source
