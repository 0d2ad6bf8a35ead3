#pragma once

// Packs a program file with one of the test packers (packers/*.s), ACME
// assembling the decruncher around the data their encoders make.

#include <optional>
#include <string>

#include "acme_build.h"
#include "packers.h"

namespace korpel::test {

// Whether the backward packer's decruncher, reading `data` from its end
// down below the program it writes from its end down, reads every byte
// before it writes over it (the data lies from $07E8, the program from
// $0801).
inline bool BackwardInPlaceIsSafe(const Bytes& data, std::size_t length) {
    long read = 0x07E8 + static_cast<long>(data.size()), write = 0x0801 + static_cast<long>(length);
    auto get = [&]() {
        --read;
        return read < write ? data[static_cast<std::size_t>(read - 0x07E8)] : -1;
    };
    for (;;) {
        const int token = get();
        if (token <= 0) return token == 0;
        if (token < 128) {
            for (int i = 0; i < token; ++i)
                if (get() < 0) return false;
            write -= token;
        } else {
            if (get() < 0) return false;
            write -= token - 125;
        }
    }
}

// Packs `original` (a program file at $0801, started at `entry`) with
// `packer` and extra ACME `defines`; nothing when ACME fails or the
// backward packer could not unpack it in place.
inline std::optional<Bytes> PackProgram(const TempDir& dir, const std::string& packer, const Bytes& original,
                                        const std::string& defines = "", unsigned entry = 2061) {
    const Bytes body(original.begin() + 2, original.end());
    const std::string common =
        defines + " -DENTRY=" + std::to_string(entry) + " -DLENGTH=" + std::to_string(body.size());
    if (packer == "stack_copier.s") {
        dir.Write("payload.bin", body);
        return AssemblePacker(dir, packer, common);
    }
    if (packer == "rle_packer.s") {
        std::uint8_t escape = 0;
        dir.Write("payload.rle", RlePack(body, escape));
        return AssemblePacker(dir, packer, common + " -DESCAPE=" + std::to_string(escape));
    }
    if (packer == "backward_packer.s") {
        const Bytes data = LzPackBackward(body);
        if (!BackwardInPlaceIsSafe(data, body.size())) return std::nullopt;
        dir.Write("payload.lzb", data);
        return AssemblePacker(dir, packer, common + " -DDATA_LENGTH=" + std::to_string(data.size()));
    }
    dir.Write("payload.lz", LzPack(body));
    return AssemblePacker(dir, packer, common);
}

}  // namespace korpel::test
