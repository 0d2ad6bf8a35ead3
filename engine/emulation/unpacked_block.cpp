#include "emulation/unpacked_block.h"

#include <algorithm>
#include <vector>

namespace korpel::emulation {

namespace {

constexpr std::uint32_t kLowest = 0x0200;  // below: the zero page and the stack page

class BlockFinder {
public:
    BlockFinder(const StoreRecord& record, std::uint16_t at) : r_(record) {
        // The bound: the stretch stored to at all.
        bound_.first = bound_.last = at;
        while (bound_.first > kLowest && r_.writers[bound_.first - 1]) --bound_.first;
        while (bound_.last < 0xFFFF && r_.writers[bound_.last + 1]) ++bound_.last;
        stream_.push_back(r_.writers[at]);
        block_.first = block_.last = at;
    }

    Block Find() {
        for (;;) {
            Extend();
            if (!Join(true) && !Join(false)) return block_;
        }
    }

private:
    bool InStream(std::uint16_t writer) const {
        return std::find(stream_.begin(), stream_.end(), writer) != stream_.end();
    }
    // Widens the block over the stream's stores on both sides.
    void Extend() {
        while (block_.first > bound_.first && InStream(r_.writers[block_.first - 1])) --block_.first;
        while (block_.last < bound_.last && InStream(r_.writers[block_.last + 1])) ++block_.last;
    }
    // Takes the store whose bytes lie next to the block below it (or above
    // it) into the stream when the stream goes on beyond them, or when its
    // nearest byte was stored in step with the block's edge.
    bool Join(bool below) {
        const std::uint32_t edge = below ? block_.first : block_.last;
        if (below ? edge == bound_.first : edge == bound_.last) return false;
        const std::uint32_t next = below ? edge - 1 : edge + 1;
        const std::uint16_t writer = r_.writers[next];
        std::uint32_t beyond = next;
        while ((below ? beyond > bound_.first : beyond < bound_.last) && r_.writers[below ? beyond - 1 : beyond + 1] == writer)
            below ? --beyond : ++beyond;
        const bool streamGoesOn = (below ? beyond > bound_.first : beyond < bound_.last) &&
                                  InStream(r_.writers[below ? beyond - 1 : beyond + 1]);
        if (!streamGoesOn && !InStep(edge, next)) return false;
        stream_.push_back(writer);
        return true;
    }
    // Whether `next` was stored close in time to the block's edge, as the
    // stream's own bytes are to each other: within a few hundred stores, more
    // where the stream's stores lie further apart (a decrunch effect's or a
    // copy loop's stores between them).
    bool InStep(std::uint32_t edge, std::uint32_t next) const {
        std::uint32_t earliest = r_.times[block_.first], latest = earliest;
        for (std::uint32_t a = block_.first; a <= block_.last; ++a) {
            earliest = std::min(earliest, r_.times[a]);
            latest = std::max(latest, r_.times[a]);
        }
        const std::uint32_t spacing = (latest - earliest) / block_.Size() + 1;
        const std::uint32_t gap = r_.times[edge] > r_.times[next] ? r_.times[edge] - r_.times[next]
                                                                   : r_.times[next] - r_.times[edge];
        return gap <= 256 + 64 * spacing;
    }

    const StoreRecord& r_;
    Block bound_, block_;
    std::vector<std::uint16_t> stream_;  // the stores of the output stream
};

}  // namespace

Block OutputBlock(const StoreRecord& record, std::uint16_t at) {
    if (at < kLowest || !record.writers[at]) return Block{1, 0};
    return BlockFinder(record, at).Find();
}

}  // namespace korpel::emulation
