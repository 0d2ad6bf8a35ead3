#include "source/source_text.h"

#include "text/hex_text.h"

namespace korpel::source {

namespace {
constexpr std::size_t kCommentColumn = 32;
// The most comment text on one line. dasm is the strictest: it reads at most
// 1,024 characters of a line, and with many blanks in a comment it breaks
// down well before that (tried with dasm 2.20); this stays far inside.
constexpr std::size_t kCommentWidth = 160;

// The next piece of `text` that fits on a line: up to the last closing
// brace in its second half (a "{shift space}" stays whole), else the last
// blank there, else the whole width.
std::string_view NextPiece(std::string_view& text) {
    std::size_t length = text.size();
    if (length > kCommentWidth) {
        length = kCommentWidth;
        const std::string_view line = text.substr(0, kCommentWidth);
        for (const char mark : {'}', ' '}) {
            const std::size_t at = line.rfind(mark);
            if (at != std::string_view::npos && at >= kCommentWidth / 2) {
                length = at + 1;
                break;
            }
        }
    }
    const std::string_view piece = text.substr(0, length);
    text.remove_prefix(length);
    return piece;
}

void PutPieces(std::string& out, std::string_view comment, std::size_t column, std::string_view mark) {
    out += mark;
    out += ' ';
    out += NextPiece(comment);
    out += '\n';
    while (!comment.empty()) {
        out.append(column, ' ');
        out += mark;
        out += ' ';
        out += NextPiece(comment);
        out += '\n';
    }
}

}  // namespace

std::string Hex(unsigned value, int digits) { return text::Hex(value, digits); }

void PutHex(std::string& out, unsigned value, int digits) {
    char number[12] = {'$'};
    char* p = number + 1;
    if (digits == 2)
        p = text::PutHex2(p, value);
    else if (digits == 4)
        p = text::PutHex4(p, value);
    else
        for (int shift = 4 * (digits - 1); shift >= 0 && p < number + sizeof number; shift -= 4)
            *p++ = text::kHexDigits[(value >> shift) & 0xF];
    out.append(number, static_cast<std::size_t>(p - number));
}

void PutLine(std::string& out, std::string_view text, std::string_view comment, std::string_view mark) {
    const std::size_t start = out.size();
    out.append(kLineIndent, ' ');
    out += text;
    if (comment.empty()) {
        out += '\n';
        return;
    }
    const std::size_t width = out.size() - start;
    out.append(width < kCommentColumn ? kCommentColumn - width : 1, ' ');
    PutPieces(out, comment, kCommentColumn, mark);
}

void PutCommentLine(std::string& out, std::string_view text, std::string_view mark) { PutPieces(out, text, 0, mark); }

}  // namespace korpel::source
