#pragma once

// The programs the benchmarks list: random bodies (every byte value, so
// every kind of item), the same bytes on every run.

#include <cstddef>
#include <string_view>

#include "program/listing_sink.h"
#include "program_images.h"
#include "temp_dir.h"

namespace korpel::bench {

inline test::Bytes RandomBody(std::size_t length) { return test::RandomBytes(length, 2463534242u); }

inline ProgramImage RandomImage(std::size_t bodyLength, int loadAddress) {
    return test::ImageOf(loadAddress, RandomBody(bodyLength), "random.prg");
}

// Counts the text and throws it away, so that only the writer is measured.
class CountingSink : public ListingSink {
public:
    void Write(std::string_view block) override { bytes += block.size(); }
    std::size_t bytes = 0;
};

}  // namespace korpel::bench
