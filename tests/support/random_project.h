#pragma once

// Projects with random marks, names, comments and notes over a body, as a
// user might make them: the round trips show that none of it changes the
// bytes an assembler makes of the source.

#include <cstdint>
#include <string>

#include "listing/listing_options.h"
#include "project/project_file.h"
#include "project/project_program.h"

namespace korpel::test {

inline project::Project RandomProject(int loadAddress, std::size_t bodyLength, std::uint32_t seed, int count = 40) {
    project::Project p;
    p.program = "random.prg";
    std::uint32_t x = seed * 2654435761u + 1;
    auto next = [&](std::uint32_t below) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return below == 0 ? 0 : x % below;
    };
    const std::int64_t end = std::min<std::int64_t>(loadAddress + static_cast<std::int64_t>(bodyLength), 0x10000);
    const auto span = static_cast<std::uint32_t>(end - loadAddress);
    if (span == 0) return p;
    auto address = [&] { return static_cast<std::uint16_t>(loadAddress + next(span)); };
    // Texts with what a comment must survive: quotes, semicolons, a
    // backslash, letters of other scripts.
    const char* const texts[] = {"set up the screen", "a \"quoted\" word; and more", "back\\slash", "Grüße",
                                 "* = $1000", "}{|~"};
    // Names that clash with what the analysis would call things.
    const char* const names[] = {"L_0827", "CHROUT", "chrout_2", "VIC_BORDER", "loop", "Loop_2", "_start", "irq"};
    for (int i = 0; i < count; ++i) {
        const std::uint16_t first = address();
        const auto last = static_cast<std::uint16_t>(std::min<std::int64_t>(end - 1, first + next(48)));
        switch (next(9)) {
            case 0: p.SetMark({first, last}, analysis::MarkKind::Code); break;
            case 1: p.SetMark({first, last}, analysis::MarkKind::Data); break;
            case 2: p.SetMark({first, last}, analysis::MarkKind::Text); break;
            case 3: p.SetMark({first, last}, analysis::MarkKind::Screen); break;
            case 4: p.SetMark({first, last}, analysis::MarkKind::Words); break;
            case 5: p.AddEntry(first); break;
            case 6: {
                // Inside the body or, now and then, outside it.
                const std::uint16_t at = next(4) == 0 ? static_cast<std::uint16_t>(next(0x10000)) : first;
                std::string name = i < 8 ? names[i] : "n" + std::to_string(i) + "_" + std::to_string(at);
                if (!p.AddressOfName(name) && !p.NameAt(at)) p.SetName(at, name);
                break;
            }
            case 7: p.SetComment(first, texts[next(6)]); break;
            default: p.AddNote(first, texts[next(6)]); break;
        }
    }
    // Sprites and characters, hires and multicolour, in bodies of a
    // kilobyte or more (a small program's code stays as the cases above
    // need it), from a sequence of their own, so that the marks and names
    // above stay what they were.
    std::uint32_t y = seed * 40503u + 7;
    auto other = [&](std::uint32_t below) {
        y ^= y << 13;
        y ^= y >> 17;
        y ^= y << 5;
        return below == 0 ? 0 : y % below;
    };
    const analysis::MarkKind graphics[] = {analysis::MarkKind::Sprites, analysis::MarkKind::SpritesMc,
                                          analysis::MarkKind::Chars, analysis::MarkKind::CharsMc};
    for (int i = 0; bodyLength >= 1024 && i < count / 10; ++i) {
        const auto first = static_cast<std::uint16_t>(loadAddress + other(span));
        const auto last = static_cast<std::uint16_t>(std::min<std::int64_t>(end - 1, first + other(200)));
        p.SetMark({first, last}, graphics[other(4)]);
    }
    return p;
}

// The listing options of a project over a body that fits it.
inline listing::ListingOptions ProjectOptions(const project::Project& p) {
    listing::ListingOptions options;
    project::PutProjectOptions(p, options);
    return options;
}

}  // namespace korpel::test
