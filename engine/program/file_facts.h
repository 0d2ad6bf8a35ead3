#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/address_text.h"

namespace korpel::program {

// The processor as a file caught it (a snapshot): where a run resumes,
// with the memory the file holds.
struct StartState {
    std::uint8_t a = 0, x = 0, y = 0, sp = 0xFF, p = 0x20;
    std::uint16_t pc = 0;
    std::uint8_t portDirection = 0x2F, portData = 0x37;  // $00 and $01
};

// What a file's own format says about the code it holds, beyond the bytes
// and their address: a tune's header, a cartridge's start vectors, a
// snapshot's registers. The listing shows the notes under its heading; the
// analysis takes the rest as if the user had given them.
struct FileFacts {
    std::vector<std::string> notes;                 // header lines, printable, without "; "
    std::vector<text::UserText> entries;        // code starts; a name replaces the usual label
    std::vector<text::UserText> symbols;        // names of the machine beyond the C64's own
    std::vector<text::AddressRange> data;       // ranges that are no code (gaps between files)
    std::string interruptName;                      // the label of the routine the code installs as
                                                    // its interrupt, when no entry names it
    std::optional<StartState> startState;           // a run starts here rather than by SYS
    std::optional<std::uint16_t> start;             // a run starts here: a tune's init, a cartridge's
                                                    // cold start or reset
    std::optional<std::uint16_t> loadedAt;          // with other files joined around it, where the
                                                    // program itself lies (a run starts as SYS
                                                    // would start it there)

    bool Empty() const { return notes.empty() && entries.empty() && symbols.empty() && data.empty() && interruptName.empty() &&
                                 !startState && !start && !loadedAt; }
};

}  // namespace korpel::program
