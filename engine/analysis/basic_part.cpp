#include "basic_part.h"

#include "basic_text.h"

namespace korpel::analysis {

namespace {

constexpr int kBasicStart = 0x0801;
constexpr int kLongestLine = 255;
constexpr int kHighestLineNumber = 63999;
constexpr std::uint8_t kSysToken = 0x9E;

int Word(std::span<const std::uint8_t> body, std::int64_t offset) {
    return body[static_cast<std::size_t>(offset)] | body[static_cast<std::size_t>(offset) + 1] << 8;
}

// The decimal address after a SYS token at `at` in `text`: blanks and "("
// allowed before the digits, as BASIC allows them.
int SysAddress(std::span<const std::uint8_t> text, std::size_t at) {
    std::size_t i = at + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '(')) ++i;
    int value = -1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
        if (value > 0xFFFF) return -1;
    }
    return value;
}

}  // namespace

BasicPart FindBasicPart(std::span<const std::uint8_t> body, int loadAddress) {
    BasicPart part;
    if (loadAddress != kBasicStart) return part;
    const std::int64_t size = static_cast<std::int64_t>(body.size());
    std::int64_t offset = 0;
    while (offset + 2 <= size) {
        const int link = Word(body, offset);
        if (link == 0) {
            if (!part.lines.empty()) part.endMark = offset;
            break;
        }
        const std::int64_t linkOffset = link - kBasicStart;
        if (linkOffset <= offset + 4 || linkOffset > size || offset + 5 > size) break;
        const int number = Word(body, offset + 2);
        if (number > kHighestLineNumber) break;
        std::int64_t end = offset + 4;
        while (end < size && end < offset + 4 + kLongestLine && body[static_cast<std::size_t>(end)] != 0) ++end;
        if (end >= size || body[static_cast<std::size_t>(end)] != 0) break;
        const auto text = body.subspan(static_cast<std::size_t>(offset + 4), static_cast<std::size_t>(end - offset - 4));
        if (part.sysAddress < 0) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == kSysToken) {
                    part.sysAddress = SysAddress(text, i);
                    break;
                }
            }
        }
        part.lines.push_back({offset, static_cast<std::uint32_t>(end + 1 - offset),
                              std::to_string(number) + " " + BasicLineText(text)});
        offset = end + 1;
    }
    return part;
}

}  // namespace korpel::analysis
