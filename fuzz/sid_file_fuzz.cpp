// The SID tune reader on any bytes, taken as the whole file.
#include "format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korpel::program::WholeFile file;
    file.path = "fuzz.sid";
    file.bytes.assign(data, data + size);
    korpel::program::Notice failure;
    std::optional<korpel::formats::OpenedFormat> opened = korpel::formats::ReadFormat(std::move(file), failure);
    if (!opened) return 0;
    korpel::fuzz::ListEveryWay(*opened);
    return 0;
}
