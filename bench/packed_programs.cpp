// Writes the packed programs bench/compare-unpack.sh times, each beside its
// original: an 845-byte program (the tests' original) and a 29 KB one (a
// BASIC line, start-up code that clears the screen and then runs on, 19 KB
// of random bytes and 10 KB of text), packed with the tests' packers (ACME
// assembles them) in several shapes, and the large one packed twice.
//   korpel_packed_programs DIRECTORY

#include <cstdio>
#include <string>

#include "../tests/engine/emulation/pack_program.h"
#include "random_program.h"

namespace {

using korpel::test::Bytes;

Bytes LargeProgram() {
    Bytes file = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};
    // $080D: clear the screen, then flash the border for ever.
    const Bytes code = {0xA9, 0x20, 0xA2, 0x00, 0x9D, 0x00, 0x04, 0x9D, 0x00, 0x05, 0x9D, 0x00, 0x06, 0x9D,
                        0x00, 0x07, 0xE8, 0xD0, 0xF1, 0xEE, 0x20, 0xD0, 0x4C, 0x20, 0x08};
    file.insert(file.end(), code.begin(), code.end());
    const Bytes random = korpel::bench::RandomBody(19 * 1024);
    file.insert(file.end(), random.begin(), random.end());
    const std::string text = "SIXTEEN CHARS.. ";
    while (file.size() < 29 * 1024 + 2) file.insert(file.end(), text.begin(), text.end());
    return file;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korpel_packed_programs DIRECTORY\n");
        return 2;
    }
    const std::string out = argv[1];
    korpel::test::TempDir dir;
    const auto small = korpel::test::AssemblePacker(dir, "original.s");
    if (!small) {
        std::fprintf(stderr, "acme failed\n");
        return 1;
    }
    const Bytes large = LargeProgram();
    struct Shape {
        const char* name;
        const char* packer;
        const char* defines;
    };
    const Shape shapes[] = {
        {"lz-run", "lz_packer.s", "-DDATA_AT=32768"},
        {"lz-effect-jmp", "lz_packer.s", "-DDATA_AT=32768 -DEFFECT=1 -DEXIT_JMP=1"},
        {"rle", "rle_packer.s", ""},
        {"backward", "backward_packer.s", ""},
    };
    for (const auto& [name, original] : {std::pair<const char*, const Bytes*>{"small", &*small}, {"large", &large}}) {
        if (!WriteFile(out + "/" + name + ".original.prg", *original)) return 1;
        for (const Shape& shape : shapes) {
            // The RLE packer takes its data under the BASIC ROM, from $A000 up to the I/O.
            if (std::string(shape.packer) == "rle_packer.s" && original->size() > 8192) continue;
            const auto packed = korpel::test::PackProgram(dir, shape.packer, *original, shape.defines);
            if (!packed) continue;  // the backward packer cannot unpack it in place
            const std::string file = out + "/" + name + "-" + shape.name + ".prg";
            if (!WriteFile(file, *packed)) return 1;
            std::printf("%s %s\n", file.c_str(), (out + "/" + name + ".original.prg").c_str());
        }
    }
    // Packed twice with the LZ packer, its data in the same place both times.
    const auto inner = korpel::test::PackProgram(dir, "lz_packer.s", large, "-DDATA_AT=32768 -DEXIT_JMP=1");
    const auto outer = inner ? korpel::test::PackProgram(dir, "lz_packer.s", *inner, "-DDATA_AT=32768") : std::nullopt;
    if (!outer) return 1;
    const std::string file = out + "/large-twice.prg";
    if (!WriteFile(file, *outer)) return 1;
    std::printf("%s %s\n", file.c_str(), (out + "/large.original.prg").c_str());
    return 0;
}
