#include "c64/basic_program.h"

#include <algorithm>

#include "c64/basic_tokens.h"

namespace korpel::c64 {

namespace {

constexpr std::uint8_t kRemToken = 0x8F;
constexpr std::uint8_t kPlus = 0xAA, kMinus = 0xAB, kTimes = 0xAC, kDivide = 0xAD;

// Recursive descent over a SYS argument with BASIC's precedence.
class SysExpression {
public:
    explicit SysExpression(std::span<const std::uint8_t> text) : text_(text) {}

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
        if (Peek() == '(') {
            ++at_;
            const std::optional<double> inner = Sum();
            if (Peek() == ')') ++at_;  // BASIC would insist; an entry hint need not
            return inner;
        }
        if (!IsDigit(Peek())) return std::nullopt;
        double value = 0;
        while (IsDigit(Peek())) {
            value = value * 10 + (text_[at_] - '0');
            ++at_;
            if (value > 1e9) return std::nullopt;
        }
        return value;
    }

    static bool IsDigit(int c) { return c >= '0' && c <= '9'; }

    // The next byte that is no blank, or -1 at the end.
    int Peek() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
        return at_ < text_.size() ? text_[at_] : -1;
    }

    std::span<const std::uint8_t> text_;
    std::size_t at_ = 0;
};

// The argument of the first SYS outside quotes and before any REM.
std::optional<std::uint16_t> FindSys(std::span<const std::uint8_t> text) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (quoted) continue;
        if (text[i] == kRemToken) return std::nullopt;
        if (text[i] == kSysToken) {
            if (auto target = SysArgument(text.subspan(i + 1))) return target;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> SysArgument(std::span<const std::uint8_t> text) {
    const std::optional<double> value = SysExpression(text).Sum();
    // Written so that NaN (an overflow times zero) is refused too.
    if (!value || !(*value >= 0 && *value < 65536)) return std::nullopt;
    return static_cast<std::uint16_t>(*value);  // SYS truncates as BASIC's INT does for positives
}

BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress) {
    BasicProgram program;
    const auto size = static_cast<std::int64_t>(body.size());
    std::int64_t at = 0;
    while (at + 2 <= size) {
        const int link = body[at] | body[at + 1] << 8;
        if (link == 0) {
            if (program.lines.empty()) break;  // an end link alone is no program
            program.terminated = true;
            program.length = at + 2;
            break;
        }
        // The $00 that ends the text, within the longest line LIST handles.
        const std::int64_t textStart = at + 4;
        if (textStart >= size) break;
        const std::int64_t searchEnd = std::min(size, textStart + 256);
        const auto zero = std::find(body.begin() + textStart, body.begin() + searchEnd, 0);
        if (zero == body.begin() + searchEnd) break;
        const std::int64_t next = zero - body.begin() + 1;
        const std::int64_t linkOffset = static_cast<std::int64_t>(link) - loadAddress;
        if (linkOffset < next || linkOffset + 2 > size) break;

        const std::span<const std::uint8_t> text = body.subspan(textStart, next - 1 - textStart);
        BasicLine line;
        line.offset = at;
        line.length = static_cast<std::uint32_t>(next - at);
        line.number = static_cast<std::uint16_t>(body[at + 2] | body[at + 3] << 8);
        line.text = std::to_string(line.number) + " " + DetokeniseLine(text);
        if (!program.sys) program.sys = FindSys(text);
        program.lines.push_back(std::move(line));
        program.length = next;
        at = next;
    }
    return program;
}

}  // namespace korpel::c64
