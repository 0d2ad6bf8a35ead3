#include "c64/basic_program.h"

#include <algorithm>

#include "c64/basic_run.h"
#include "c64/basic_tokens.h"

namespace korpel::c64 {

namespace {

constexpr std::uint8_t kRemToken = 0x8F;

// Whether a line's text is what BASIC's tokeniser stores: outside quotes
// and before a REM only printable characters and the version's keyword
// tokens (a two-byte one whole), never a control code. Inside quotes and
// after REM anything but $00 may stand.
bool TokenisedText(std::span<const std::uint8_t> text, BasicVersion version) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == kRemToken) return true;
        if (c < 0x20) return false;
        if (c < 0x80 || c == 0xFF) continue;
        std::size_t length = 1;
        if (KeywordAt(version, text.subspan(i), length) == nullptr) return false;
        i += length - 1;
    }
    return true;
}

BasicLine MakeLine(std::span<const std::uint8_t> body, std::int64_t at, std::int64_t next,
                   BasicVersion version) {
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
bool RelinkedWalk(std::span<const std::uint8_t> body, BasicVersion version, BasicProgram& program) {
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
void LinkedWalk(std::span<const std::uint8_t> body, std::uint16_t loadAddress, bool checkText,
                BasicVersion version, BasicProgram& program) {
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
        if (checkText && !TokenisedText(body.subspan(static_cast<std::size_t>(textStart),
                                                     static_cast<std::size_t>(next - 1 - textStart)),
                                        version))
            break;
        program.lines.push_back(MakeLine(body, at, next, version));
        program.length = next;
        at = next;
    }
}

}  // namespace

std::optional<std::uint16_t> SysArgument(std::span<const std::uint8_t> text, std::uint16_t basicStart) {
    BasicState state({}, basicStart, basicStart);
    std::string why;
    return SysTarget(text, state, why);
}

BasicProgram ParseBasicProgram(std::span<const std::uint8_t> body, std::uint16_t loadAddress,
                               const BasicDialect& dialect) {
    const std::uint16_t basicStart = dialect.start;
    BasicProgram program;
    if (loadAddress > basicStart) return program;
    const std::int64_t start = static_cast<std::int64_t>(basicStart) - loadAddress;
    if (start >= static_cast<std::int64_t>(body.size())) return program;
    // RUN starts reading at the byte before the first line, which must be
    // the $00 that ends a line: a program saved from below the start of
    // BASIC holds it there.
    if (start > 0 && body[static_cast<std::size_t>(start - 1)] != 0) return program;
    const std::span<const std::uint8_t> text = body.subspan(static_cast<std::size_t>(start));
    if (RelinkedWalk(text, dialect.version, program)) {
        program.tokenised = true;
    } else {
        program = {};
        // Below the start of BASIC the bytes are the program's own, not a
        // stub's: there each line must read as BASIC too.
        LinkedWalk(text, basicStart, start > 0, dialect.version, program);
    }
    program.start = start;
    std::vector<BasicLineText> lines;
    lines.reserve(program.lines.size());
    for (BasicLine& line : program.lines) {
        lines.push_back({line.number, text.subspan(static_cast<std::size_t>(line.offset + 4), line.length - 5)});
        line.offset += start;
    }
    BasicState state(body, loadAddress, basicStart, dialect.txttab);
    const BasicEntry entry = RunBasicProgram(lines, state);
    program.sys = entry.sys;
    program.sysLine = entry.line;
    program.noEntry = entry.why;
    program.more = entry.more;
    return program;
}

}  // namespace korpel::c64
