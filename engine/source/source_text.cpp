#include "source/source_text.h"

#include "text/hex_text.h"

namespace korpel::source {

namespace {
constexpr std::size_t kIndent = 8;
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
    out += '$';
    text::AppendHex(out, value, digits);
}

void PutLine(std::string& out, std::string_view text, std::string_view comment, std::string_view mark) {
    const std::size_t start = out.size();
    out.append(kIndent, ' ');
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
