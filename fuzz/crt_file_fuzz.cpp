// The cartridge reader on any bytes, taken as the whole file.
#include "format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korpel::formats::OpenedFormat opened;
    opened.file.path = "fuzz.crt";
    opened.file.bytes.assign(data, data + size);
    korpel::Notice failure;
    opened.cartridge = korpel::formats::ReadCartridge("fuzz.crt", opened.file.bytes, failure, opened.warnings);
    if (!opened.cartridge) return 0;
    korpel::fuzz::ListEveryWay(opened);
    return 0;
}
