#pragma once

#include <cstdint>
#include <span>

namespace korpel::emulation {

// What a run records of its stores, per address (see RunRecord::Writers):
// where the storing instruction started, 0 for an address not stored to
// since the record was cleared, and the store's number.
struct StoreRecord {
    std::span<const std::uint16_t, 65536> writers;
    std::span<const std::uint32_t, 65536> times;
};

struct Block {
    std::uint32_t first = 0, last = 0;
    std::uint32_t Size() const { return last - first + 1; }
    bool Contains(std::uint32_t a) const { return a >= first && a <= last; }
};

// The block a decruncher's output stream wrote around `at`, outside the
// zero page and the stack page. A decruncher writes its output with a few
// store instructions (a literal's, a copy's, a run's), each byte once, in
// address order or backwards; its copy of itself, the data it moved, its
// tables and the screen or colour cells of its effect come from other
// stores, earlier or elsewhere. So the block is the stretch around `at`
// written by the store that wrote `at`, widened by each store whose bytes
// lie next to it when the stream's stores appear again beyond them, or
// when they were written in step with the neighbouring byte of the stream.
// Empty (first > last) when `at` was not stored to.
Block OutputBlock(const StoreRecord& record, std::uint16_t at);

}  // namespace korpel::emulation
