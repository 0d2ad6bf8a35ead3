#include "c64/basic_program.h"

#include <algorithm>

#include "c64/basic_tokens.h"

namespace korpel::c64 {

namespace {

constexpr std::uint8_t kRemToken = 0x8F;
constexpr std::uint8_t kPlus = 0xAA, kMinus = 0xAB, kTimes = 0xAC, kDivide = 0xAD;
constexpr std::uint8_t kPeekToken = 0xC2;
// TXTTAB, the start-of-BASIC pointer, is in zero page: on the C64 PEEK(43)
// and PEEK(44) read its low and high byte (C64 Programmer's Reference Guide,
// memory map); a dialect says where other machines keep it.
// Parentheses deeper than this end the argument: BASIC's own formula
// evaluator runs out of stack after a few levels, and a bound keeps the
// descent's stack small on any input.
constexpr int kDeepestNesting = 16;

// Recursive descent over a SYS argument with BASIC's precedence.
class SysExpression {
public:
    SysExpression(std::span<const std::uint8_t> text, std::uint16_t basicStart, int txttab)
        : text_(text), basicStart_(basicStart), txttab_(txttab) {}

    std::optional<double> Sum() {
        std::optional<double> value = Product();
        while (value) {
            const int op = Peek();
            if (op != kPlus && op != kMinus) break;
            ++at_;
            const std::optional<double> right = Product();
            if (!right) return std::nullopt;
            value = op == kPlus ? *value + *right : *value - *right;
        }
        return value;
    }

private:
    std::optional<double> Product() {
        std::optional<double> value = Factor();
        while (value) {
            const int op = Peek();
            if (op != kTimes && op != kDivide) break;
            ++at_;
            const std::optional<double> right = Factor();
            if (!right || (op == kDivide && *right == 0)) return std::nullopt;
            value = op == kTimes ? *value * *right : *value / *right;
        }
        return value;
    }

    std::optional<double> Factor() {
        if (Peek() == kPeekToken) {
            // PEEK(43) and PEEK(44): the bytes of the start of BASIC; any
            // other address is memory the file does not tell.
            ++at_;
            if (Peek() != '(') return std::nullopt;
            const std::optional<double> address = Parenthesised();
            if (txttab_ != 0 && address == txttab_) return basicStart_ & 0xFF;
            if (txttab_ != 0 && address == txttab_ + 1) return basicStart_ >> 8;
            return std::nullopt;
        }
        if (Peek() == '(') return Parenthesised();
        if (!IsDigit(Peek())) return std::nullopt;
        double value = 0;
        while (IsDigit(Peek())) {
            value = value * 10 + (text_[at_] - '0');
            ++at_;
            if (value > 1e9) return std::nullopt;
        }
        return value;
    }

    // At an opening parenthesis: the expression inside.
    std::optional<double> Parenthesised() {
        if (depth_ == kDeepestNesting) return std::nullopt;
        ++at_;
        ++depth_;
        const std::optional<double> inner = Sum();
        --depth_;
        if (Peek() == ')') ++at_;  // BASIC would insist; an entry hint need not
        return inner;
    }

    static bool IsDigit(int c) { return c >= '0' && c <= '9'; }

    // The next byte that is no blank, or -1 at the end.
    int Peek() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
        return at_ < text_.size() ? text_[at_] : -1;
    }

    std::span<const std::uint8_t> text_;
    std::uint16_t basicStart_;
    int txttab_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

// The argument of the first SYS outside quotes and before any REM (a
// two-byte token's second byte is never taken for either).
std::optional<std::uint16_t> FindSys(std::span<const std::uint8_t> text, const BasicDialect& dialect) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (text[i] == kRemToken) return std::nullopt;
        if (text[i] == kSysToken) {
            if (auto target = SysArgument(text.subspan(i + 1), dialect)) return target;
        }
        std::size_t length = 1;
        if (machines::KeywordAt(dialect.version, text.subspan(i), length) != nullptr) i += length - 1;
    }
    return std::nullopt;
}

// Whether a line's text is what BASIC's tokeniser stores: outside quotes
// and before a REM only printable characters and the version's keyword
// tokens, never a control code. Inside quotes and after REM anything but $00
// may stand.
bool TokenisedText(std::span<const std::uint8_t> text, machines::BasicVersion version) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == kRemToken) return true;
        if (c < 0x20) return false;
        if (c < 0x80 || c == 0xFF) continue;
        std::size_t length = 1;
        if (machines::KeywordAt(version, text.subspan(i), length) == nullptr) return false;
        i += length - 1;
    }
    return true;
}

BasicLine MakeLine(std::span<const std::uint8_t> body, std::int64_t at, std::int64_t next,
                   machines::BasicVersion version) {
    const std::span<const std::uint8_t> text = body.subspan(static_cast<std::size_t>(at + 4),
                                                            static_cast<std::size_t>(next - 1 - (at + 4)));
    BasicLine line;
    line.offset = at;
    line.length = static_cast<std::uint32_t>(next - at);
    line.number = static_cast<std::uint16_t>(body[at + 2] | body[at + 3] << 8);
    line.text = std::to_string(line.number) + " " + DetokeniseLine(text, version);
    return line;
}

// The lines as LOAD relinks them: a line whose link's high byte is $00
// ends the program; any other link is rewritten to the byte after the
// line's $00, searched from the second byte of its text on (as the ROM's
// relinking does). The walk counts only when it reaches that end inside the
// body, each $00 within 255 bytes of its line's start, and every text reads
// as tokenised BASIC.
bool RelinkedWalk(std::span<const std::uint8_t> body, machines::BasicVersion version, BasicProgram& program) {
    const auto size = static_cast<std::int64_t>(body.size());
    std::int64_t at = 0;
    while (at + 2 <= size) {
        if (body[at + 1] == 0) {
            if (program.lines.empty()) return false;  // an end link alone is no program
            program.terminated = true;
            program.length = at + 2;
            return true;
        }
        const std::int64_t searchFrom = at + 5, searchEnd = std::min(size, at + 256);
        if (searchFrom >= searchEnd) return false;
        const auto zero = std::find(body.begin() + searchFrom, body.begin() + searchEnd, 0);
        if (zero == body.begin() + searchEnd) return false;
        const std::int64_t next = zero - body.begin() + 1;
        if (!TokenisedText(body.subspan(static_cast<std::size_t>(at + 4), static_cast<std::size_t>(next - 1 - (at + 4))),
                           version))
            return false;
        program.lines.push_back(MakeLine(body, at, next, version));
        at = next;
    }
    return false;
}

// The lines whose stored links already hold: each points forward past the
// line's own $00 and inside the body. The first line that fails ends the
// part, so a stub followed by code without an end link still gives its
// lines.
void LinkedWalk(std::span<const std::uint8_t> body, std::uint16_t loadAddress, machines::BasicVersion version,
                BasicProgram& program) {
    const auto size = static_cast<std::int64_t>(body.size());
    std::int64_t at = 0;
    while (at + 2 <= size) {
        const int link = body[at] | body[at + 1] << 8;
        if (link == 0) {
            if (program.lines.empty()) break;
            program.terminated = true;
            program.length = at + 2;
            break;
        }
        const std::int64_t textStart = at + 4;
        if (textStart >= size) break;
        const std::int64_t searchEnd = std::min(size, textStart + 256);
        const auto zero = std::find(body.begin() + textStart, body.begin() + searchEnd, 0);
        if (zero == body.begin() + searchEnd) break;
        const std::int64_t next = zero - body.begin() + 1;
        const std::int64_t linkOffset = static_cast<std::int64_t>(link) - loadAddress;
        if (linkOffset < next || linkOffset + 2 > size) break;
        program.lines.push_back(MakeLine(body, at, next, version));
        program.length = next;
        at = next;
    }
}

}  // namespace

std::optional<std::uint16_t> SysArgument(std::span<const std::uint8_t> text, const BasicDialect& dialect) {
    const std::optional<double> value = SysExpression(text, dialect.start, dialect.txttab).Sum();
    // Written so that NaN (an overflow times zero) is refused too.
    if (!value || !(*value >= 0 && *value < 65536)) return std::nullopt;
    return static_cast<std::uint16_t>(*value);  // SYS truncates as BASIC's INT does for positives
}

BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress,
                               const BasicDialect& dialect) {
    BasicProgram program;
    if (loadAddress != dialect.start) return program;
    if (RelinkedWalk(body, dialect.version, program)) {
        program.tokenised = true;
    } else {
        program = {};
        LinkedWalk(body, loadAddress, dialect.version, program);
    }
    for (const BasicLine& line : program.lines) {
        const auto text = body.subspan(static_cast<std::size_t>(line.offset + 4), line.length - 5);
        if ((program.sys = FindSys(text, dialect))) break;
    }
    return program;
}

}  // namespace korpel::c64
