// --also's joining of files into one memory, on any files at any addresses:
// the joined body covers them all, each byte is the last file's that holds
// it (checked against a plain second reckoning), the overlaps are summarised,
// a run would start where the first file starts, and the result lists both
// ways with its map in step. Input: records of an address (two bytes, low
// first), a length (two bytes, low first, cut to what is left) and the
// bytes; the first record is PROGRAM, the rest its --also files.
#include <map>

#include "format_fuzz.h"
#include "formats/joined_memory.h"
#include "listing/run_options.h"
#include "fuzz_check.h"

using korpel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korpel::program::ProgramImage;
    std::vector<ProgramImage> files;
    for (std::size_t at = 0; at + 4 <= size && files.size() < 12;) {
        const unsigned address = data[at] | data[at + 1] << 8;
        const std::size_t length = std::min<std::size_t>(data[at + 2] | data[at + 3] << 8, size - at - 4);
        at += 4;
        ProgramImage file;
        file.FileName = "f" + std::to_string(files.size());
        file.LoadAddress = static_cast<std::int32_t>(address);
        file.Body = std::vector<std::uint8_t>(data + at, data + at + length);
        file.FileSize = static_cast<std::int64_t>(length) + 2;
        files.push_back(std::move(file));
        at += length;
    }
    if (files.size() < 2) return 0;

    // The second reckoning: address by address, the last file wins.
    std::map<unsigned, std::uint8_t> expected;
    for (const ProgramImage& f : files)
        for (std::size_t i = 0; i < f.Body->size(); ++i)
            expected[static_cast<unsigned>(f.LoadAddress) + static_cast<unsigned>(i)] = (*f.Body)[i];

    ProgramImage image = files.front();
    const unsigned programAt = static_cast<unsigned>(image.LoadAddress);
    std::vector<ProgramImage> more(files.begin() + 1, files.end());
    std::size_t warnings = 0;
    korpel::formats::JoinMemory(image, more, [&](const korpel::program::Notice& n) {
        Check(!n.detail.empty());
        ++warnings;
    });
    Check(warnings <= 11);
    Check(image.Body.has_value());
    const auto load = static_cast<unsigned>(image.LoadAddress);
    for (const auto& [address, byte] : expected) {
        Check(address >= load && address - load < image.Body->size());
        Check((*image.Body)[address - load] == byte);
    }
    if (!expected.empty()) Check(image.Body->size() == expected.rbegin()->first - load + 1);
    // The heading names every file, and no range in it wraps past $FFFF.
    std::size_t named = 0;
    for (const std::string& note : image.Facts.notes) {
        named += note.rfind("File: ", 0) == 0;
        for (std::size_t dash = note.find("-$"); dash != std::string::npos; dash = note.find("-$", dash + 1)) {
            if (dash < 5 || note[dash - 5] != '$' || dash + 6 > note.size()) continue;
            const unsigned long first = std::strtoul(note.substr(dash - 4, 4).c_str(), nullptr, 16);
            const unsigned long last = std::strtoul(note.substr(dash + 2, 4).c_str(), nullptr, 16);
            Check(first <= last);
        }
    }
    Check(named == files.size());
    Check(image.Facts.loadedAt == programAt);

    std::string why;
    (void)korpel::listing::RunEntry(image, std::nullopt, why);
    // The analysis of large bodies is the analysis target's; here what
    // matters is the joined heading, so a body of gaps is listed plainly.
    korpel::fuzz::ListBothWays(image, image.Body->size() <= 0x2000);
    return 0;
}
