#pragma once

// The encoders of the test packers (tests/engine/emulation/packers): the
// data their decrunchers read.

#include <algorithm>
#include <array>
#include <cstdint>

#include "temp_dir.h"

namespace korpel::test {

// Literal bytes, or escape count value; escape 0 ends. The escape is the
// rarest byte.
inline Bytes RlePack(const Bytes& data, std::uint8_t& escape) {
    std::array<int, 256> counts{};
    for (std::uint8_t b : data) ++counts[b];
    escape = static_cast<std::uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
    Bytes out;
    for (std::size_t i = 0; i < data.size();) {
        std::size_t run = 1;
        while (i + run < data.size() && data[i + run] == data[i] && run < 255) ++run;
        if (run >= 4 || data[i] == escape) {
            out.insert(out.end(), {escape, static_cast<std::uint8_t>(run), data[i]});
        } else {
            out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + run));
        }
        i += run;
    }
    out.insert(out.end(), {escape, 0});
    return out;
}

// Tokens: 0 ends; 1-127 literal bytes follow; 128-255 copy t - 125 bytes
// from d + 1 back (d the next byte), greedy.
inline Bytes LzPack(const Bytes& data) {
    Bytes out, literals;
    auto flush = [&] {
        for (std::size_t i = 0; i < literals.size(); i += 127) {
            const std::size_t n = std::min<std::size_t>(127, literals.size() - i);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), literals.begin() + static_cast<long>(i), literals.begin() + static_cast<long>(i + n));
        }
        literals.clear();
    };
    for (std::size_t i = 0; i < data.size();) {
        std::size_t best = 0, bestDistance = 0;
        for (std::size_t d = 1; d <= 256 && d <= i; ++d) {
            std::size_t n = 0;
            while (i + n < data.size() && n < 130 && data[i + n] == data[i + n - d]) ++n;
            if (n > best) {
                best = n;
                bestDistance = d;
            }
        }
        if (best >= 3) {
            flush();
            out.push_back(static_cast<std::uint8_t>(best + 125));
            out.push_back(static_cast<std::uint8_t>(bestDistance - 1));
            i += best;
        } else {
            literals.push_back(data[i++]);
        }
    }
    flush();
    out.push_back(0);
    return out;
}

// The data of the backward packer: LzPack of the program reversed, itself
// reversed, so that a decruncher reading from the end down writes the
// program from its end down.
inline Bytes LzPackBackward(const Bytes& data) {
    Bytes packed = LzPack(Bytes(data.rbegin(), data.rend()));
    return Bytes(packed.rbegin(), packed.rend());
}

}  // namespace korpel::test
