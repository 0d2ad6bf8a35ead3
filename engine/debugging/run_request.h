#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_options.h"
#include "program/program_image.h"
#include "text/address_text.h"

namespace korpel::debugging {

// What korpel-list --run and korpel-mcp's run tool ask of a run.
struct RunRequest {
    std::optional<std::uint16_t> entry;       // where it starts; none: its SYS line or load address
    std::uint64_t cycles = 100'000'000;       // the budget
    std::vector<std::uint16_t> stopAt;        // addresses that end it, any of them
    std::vector<text::AddressRange> watches;  // a write into one ends it, at the next instruction
    std::vector<std::uint8_t> keys;           // PETSCII to type
    std::optional<std::string> disk;          // a disk image or folder as drive 8
    bool wholeScreen = false;                 // the report ends with all 25 lines of the screen
    // Handed the trace log in blocks when set (false: it takes no more):
    // one line per instruction run, named as the analysed listing with
    // `names`' hints (the user's names among them) names it.
    std::function<bool(std::string_view)> traceLog;
    listing::ListingOptions names;
};

// Runs the loaded program on the C64 model as `request` asks (a snapshot
// resumes where it was caught), through the debug session, and returns the
// run report. Nothing, with `error` naming the program and the reason,
// where it cannot start (no entry, a disk that cannot be read).
std::optional<std::string> RunReportOf(const program::ProgramImage& image, const RunRequest& request, std::string& error);

}  // namespace korpel::debugging
