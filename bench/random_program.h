#pragma once

// The programs the benchmarks list: random bodies (every byte value, so
// every kind of item), the same bytes on every run.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "program/listing_sink.h"
#include "program_images.h"
#include "temp_dir.h"

namespace korpel::bench {

inline test::Bytes RandomBody(std::size_t length) { return test::RandomBytes(length, 2463534242u); }

inline program::ProgramImage RandomImage(std::size_t bodyLength, int loadAddress) {
    return test::ImageOf(loadAddress, RandomBody(bodyLength), "random.prg");
}

// A project of `statements` statements over a program of `bodyLength` bytes
// at `loadAddress`, named `program`: names, marks of every kind, comments and
// notes in turn, each at its own address taken in a random order.
inline std::string RandomProjectText(const std::string& program, int loadAddress, std::size_t bodyLength,
                                     int statements) {
    static const char* const kKinds[] = {"code", "data", "text", "screen", "words", "sprites", "chars"};
    std::vector<int> addresses;
    for (std::size_t o = 0; o + 8 < bodyLength && loadAddress + static_cast<int>(o) + 2 <= 0xFFFF; o += 3)
        addresses.push_back(loadAddress + static_cast<int>(o));
    std::mt19937 random(35);
    std::shuffle(addresses.begin(), addresses.end(), random);
    std::string text = "korpel-project 1\nprogram " + program + "\n";
    char line[64];
    for (int n = 0; n < statements && n < static_cast<int>(addresses.size()); ++n) {
        const int a = addresses[static_cast<std::size_t>(n)];
        switch (n % 4) {
            case 0: std::snprintf(line, sizeof line, "label $%04X name_%d\n", a, n); break;
            case 1: std::snprintf(line, sizeof line, "%s $%04X-$%04X\n", kKinds[n % 7], a, a + 1); break;
            case 2: std::snprintf(line, sizeof line, "comment $%04X c%d\n", a, n); break;
            default: std::snprintf(line, sizeof line, "note $%04X n%d\n", a, n); break;
        }
        text += line;
    }
    return text;
}

// Counts the text and throws it away, so that only the writer is measured.
class CountingSink : public program::ListingSink {
public:
    void Write(std::string_view block) override { bytes += block.size(); }
    std::size_t bytes = 0;
};

}  // namespace korpel::bench
