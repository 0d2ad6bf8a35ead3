// A raw binary, any bytes at any address, read from a file as FILE@$ADDR
// names it: the name form means that file at that address (a second path to
// the same meaning, through the one reading of names), the whole file is
// the body at the address, and it lists both ways. Input: the address (two
// bytes, low first), then the file's bytes.
#include <unistd.h>

#include <fstream>

#include "format_fuzz.h"
#include "opening/name_meaning.h"
#include "opening/open_name.h"
#include "fuzz_check.h"

using korpel::fuzz::Check;

namespace {

// A file of the fuzzer's own, in a directory of its own.
const std::string& ScratchFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/korpel-raw-fuzz-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        if (!dir) std::abort();
        return std::string(dir) + "/raw.bin";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned address = data[0] | data[1] << 8;
    const std::string& path = ScratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "$%04X", address);
    const std::string name = path + "@" + digits;
    const korpel::opening::NameMeaning meaning = korpel::opening::MeaningOfName(name, korpel::opening::NameSource::Also);
    Check(meaning.kind == korpel::opening::NameMeaning::Kind::RawBinary);
    Check(meaning.path == path && meaning.address == address);

    korpel::program::ProgramImage image;
    korpel::program::Notice failure;
    if (!korpel::opening::OpenNamedFile(image, name, failure, {})) {
        Check(!failure.detail.empty());
        return 0;
    }
    Check(image.LoadAddress == static_cast<std::int32_t>(address));
    Check(image.Body && image.Body->size() == size - 2);
    Check(std::equal(image.Body->begin(), image.Body->end(), data + 2));
    Check(image.FileName == name);
    korpel::fuzz::ListBothWays(image);
    return 0;
}
