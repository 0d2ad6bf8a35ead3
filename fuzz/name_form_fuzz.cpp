// The name forms (IMAGE:NAME, CART.crt:N, FILE@$ADDR, a plain file), any
// name over any file: the one reading of names decides what it means, and
// opening it either loads a program that lists both ways or fails with a
// reason. Input: a byte choosing the file's name (an image, a cartridge, a
// tune, a snapshot, a program), the name to open up to a NUL byte, then the
// file's bytes. Names are kept to the fuzzer's own directory: one with a
// '/' is skipped.
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "format_fuzz.h"
#include "opening/name_meaning.h"
#include "opening/open_name.h"
#include "fuzz_check.h"

using korpel::fuzz::Check;

namespace {

const char* const kFiles[] = {"f.t64", "f.p00", "f.d64", "f.crt", "f.sid", "f.vsf", "f.prg", "f"};

// The fuzzer's own directory, made the working one so names are relative.
void EnterScratch() {
    static const bool entered = [] {
        char pattern[] = "/tmp/korpel-name-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        return dir && ::chdir(dir) == 0;
    }();
    if (!entered) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korpel::opening::NameMeaning;
    using korpel::opening::NameSource;
    if (size < 2) return 0;
    EnterScratch();
    const char* file = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(data + 1, 0, size - 1));
    if (!end) return 0;
    const std::string name(reinterpret_cast<const char*>(data + 1), static_cast<std::size_t>(end - data - 1));
    if (name.find('/') != std::string::npos || name.size() > 200) return 0;
    for (const char* f : kFiles) ::unlink(f);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(end + 1), static_cast<std::streamsize>(data + size - end - 1));
    }

    // Every reading of the name means something, and a name that is an
    // existing file is that file.
    for (const NameSource source : {NameSource::Chosen, NameSource::StartUp, NameSource::Also, NameSource::CommandLine}) {
        const NameMeaning meaning = korpel::opening::MeaningOfName(name, source);
        if (name == file) Check(meaning.path == name);
    }
    korpel::program::ProgramImage image;
    korpel::program::Notice failure;
    if (!korpel::opening::OpenNamedFile(image, name, failure, [](const korpel::program::Notice& n) { Check(!n.detail.empty()); })) {
        Check(!failure.detail.empty());
        return 0;
    }
    Check(image.Body.has_value());
    korpel::fuzz::ListBothWays(image);
    return 0;
}
