// The analysis of any body with any hints and options, and its listing.
// Input: a flag byte (bit 0 undocumented opcodes, bit 1 no tracing, bits 2
// and 3 the columns, bit 4 text found among the data as strings, bit 5
// named entries, bit 6 the interrupt named), the
// load address (2 bytes), a hint count (low 3 bits; the next three choose
// the machine: 0 found from the body, 1-7 the machines' table), five bytes per hint
// (kind: entry, code or data; two addresses), then the body. Every byte must
// end up in exactly one item, the labels at item starts, table slots in data
// leading to instructions, the listing and its map in step, and the listing
// with both columns read back as the body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/hints.h"
#include "text/address_text.h"
#include "listing/analysed_listing.h"
#include "analysis/analysed_program.h"
#include "c64/device_comments.h"
#include "listing/listing_map.h"
#include "listed_bytes.h"
#include "machines/machines.h"

namespace {

// Says which check failed, then aborts for the fuzzer.
void CheckAt(bool ok, int line) {
    if (ok) return;
    std::fprintf(stderr, "analysis_fuzz: the check at line %d failed\n", line);
    std::abort();
}
#define Check(ok) CheckAt((ok), __LINE__)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    korpel::analysis::AnalysisOptions options;
    options.undocumented = data[0] & 1;
    options.trace = !(data[0] & 2);
    options.findText = (data[0] & 0x10) != 0;
    const int load = data[1] | data[2] << 8;
    const int hints = data[3] & 7;
    const auto machines = korpel::machines::Machines();
    if (const int machine = data[3] >> 3 & 7; machine > 0 && machine <= static_cast<int>(machines.size()))
        options.machine = machines[static_cast<std::size_t>(machine - 1)].id;
    std::size_t at = 4;
    for (int i = 0; i < hints && at + 5 <= size; ++i, at += 5) {
        const std::uint16_t a = static_cast<std::uint16_t>(data[at + 1] | data[at + 2] << 8);
        const std::uint16_t b = static_cast<std::uint16_t>(data[at + 3] | data[at + 4] << 8);
        const korpel::text::AddressRange range{std::min(a, b), std::max(a, b)};
        // Flag bit 5: entries come named, as a file's format gives them,
        // and their second address gets a machine name.
        const bool named = data[0] >> 5 & 1;
        switch (data[at] % 3) {
            case 0:
                if (named) {
                    options.entries.push_back(a);
                    options.names.push_back({a, "NAMED" + std::to_string(i)});  // unique, as every caller keeps them
                    options.symbols.push_back({b, "EXTRA" + std::to_string(i)});
                } else {
                    options.entries.push_back(a);
                }
                break;
            case 1: options.marks.push_back({korpel::analysis::MarkKind::Code, range}); break;
            default: options.marks.push_back({korpel::analysis::MarkKind::Data, range}); break;
        }
    }
    if (data[0] >> 6 & 1) options.interruptName = "PLAY";  // flag bit 6
    if (at > size) return 0;
    const std::span<const std::uint8_t> body(data + at, size - at);
    // Hints outside the body are refused by the callers; the analysis must
    // still cope with them.
    (void)korpel::analysis::CheckHints(options, load, static_cast<std::int64_t>(body.size()));

    const korpel::analysis::AnalysedProgram program = korpel::analysis::Analyse(body, load, options);
    std::int64_t next = 0;
    for (const auto& item : program.items) {
        Check(item.offset == next && item.length >= 1);
        next += item.length;
    }
    Check(next == static_cast<std::int64_t>(body.size()));
    for (std::size_t i = 0; i < program.labels.size(); ++i) {
        if (i > 0) Check(program.labels[i - 1].offset < program.labels[i].offset);
        for (std::size_t j = 0; j < i; ++j) Check(program.labels[j].name != program.labels[i].name);
        const auto ref = program.ReferenceFor(program.labels[i].address);
        Check(ref.kind == korpel::analysis::Reference::Kind::Label && ref.plus == 0);
    }
    // Each table slot lies in data and leads to the start of an instruction.
    auto itemAt = [&](std::int64_t offset) {
        return std::upper_bound(program.items.begin(), program.items.end(), offset,
                                [](std::int64_t o, const auto& item) { return o < item.offset; }) -
               1;
    };
    for (std::size_t i = 0; i < program.tableSlots.size(); ++i) {
        const auto& slot = program.tableSlots[i];
        if (i > 0) Check(program.tableSlots[i - 1].offset < slot.offset);
        Check(slot.offset >= 0 && slot.offset + slot.length <= static_cast<std::int64_t>(body.size()));
        Check(itemAt(slot.offset)->kind != korpel::analysis::ItemKind::Instruction);
        const std::int64_t to = static_cast<std::int64_t>(slot.address) - (load & 0xFFFF);
        Check(to >= 0 && to < static_cast<std::int64_t>(body.size()));
        const auto target = itemAt(to);
        Check(target->offset == to && target->kind == korpel::analysis::ItemKind::Instruction);
    }

    korpel::listing::ListingOptions listing;
    listing.ShowAddresses = data[0] >> 2 & 1;
    listing.ShowRawBytes = data[0] >> 3 & 1;
    korpel::program::StringSink sink;
    korpel::listing::ListingMap map;
    korpel::listing::WriteAnalysedListing(program, body, "fuzz.prg", listing, korpel::c64::LookupDeviceComment, sink, &map);
    Check(map.Items().size() == program.items.size());
    // The map holds the labels and the user's names that became equates.
    const auto userSymbols = std::count_if(program.symbols.begin(), program.symbols.end(),
                                           [](const korpel::analysis::Symbol& s) { return s.user; });
    Check(map.Labels().size() == program.labels.size() + static_cast<std::size_t>(userSymbols));

    korpel::program::StringSink whole;
    korpel::listing::WriteAnalysedListing(program, body, "fuzz.prg", korpel::listing::ListingOptions{1, 1}, korpel::c64::LookupDeviceComment,
                                 whole, nullptr);
    Check(korpel::fuzz::ListsTheBodyOnce(whole.text, load, body));
    return 0;
}
