#include "formats/memory_merge.h"

#include <algorithm>

#include "formats/whole_file.h"
#include "text/address_text.h"

namespace korpel::formats {

namespace {

constexpr std::size_t kOverlapsShown = 10;

}  // namespace

MergedMemory MergePieces(const std::vector<MemoryPiece>& pieces) {
    MergedMemory memory;
    if (pieces.empty()) return memory;
    // An empty piece holds no byte, so it stretches the memory nowhere.
    std::size_t first = SIZE_MAX, end = 0;
    for (const MemoryPiece& p : pieces) {
        if (p.bytes.empty()) continue;
        first = std::min<std::size_t>(first, p.address);
        end = std::max<std::size_t>(end, p.address + p.bytes.size());
    }
    if (first == SIZE_MAX) first = end = pieces.front().address;
    memory.loadAddress = static_cast<unsigned>(first);
    memory.body.assign(end - first, 0);
    // Past the first few, overlaps are only counted: a file of a million
    // pieces at one address says so in one line, not a million.
    std::size_t unshown = 0;
    // Who holds each byte so far: the piece's index, or -1 for a gap.
    std::vector<int> owner(end - first, -1);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const MemoryPiece& p = pieces[i];
        if (p.bytes.empty()) continue;
        const std::size_t at = p.address - first;
        std::copy(p.bytes.begin(), p.bytes.end(), memory.body.begin() + static_cast<std::ptrdiff_t>(at));
        // Each run of bytes an earlier piece held is reported once.
        std::size_t o = 0;
        while (o < p.bytes.size()) {
            const int before = owner[at + o];
            std::size_t run = o;
            while (run < p.bytes.size() && owner[at + run] == before) ++run;
            if (before >= 0 && memory.overlaps.size() < kOverlapsShown) {
                const unsigned lo = static_cast<unsigned>(first + at + o), hi = static_cast<unsigned>(first + at + run - 1);
                memory.overlaps.push_back(p.name + " overwrites " + pieces[static_cast<std::size_t>(before)].name +
                                          " at " + text::MemoryRange(lo, hi));
            } else if (before >= 0) {
                ++unshown;
            }
            o = run;
        }
        std::fill(owner.begin() + static_cast<std::ptrdiff_t>(at),
                  owner.begin() + static_cast<std::ptrdiff_t>(at + p.bytes.size()), static_cast<int>(i));
    }
    if (unshown > 0)
        memory.overlaps.push_back("and " + std::to_string(unshown) + (unshown == 1 ? " more overlap" : " more overlaps"));
    for (std::size_t o = 0; o < owner.size();) {
        if (owner[o] >= 0) {
            ++o;
            continue;
        }
        std::size_t run = o;
        while (run < owner.size() && owner[run] < 0) ++run;
        const std::size_t lo = first + o, hi = first + run - 1;
        if (lo <= 0xFFFF)
            memory.gaps.push_back({static_cast<std::uint16_t>(lo), static_cast<std::uint16_t>(std::min<std::size_t>(hi, 0xFFFF))});
        o = run;
    }
    return memory;
}

}  // namespace korpel::formats
