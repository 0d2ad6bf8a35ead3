// The snapshot reader on any bytes. A snapshot holds 64 KiB of RAM, far more
// than a fuzzer's input grows to, so the input is compact: two bytes (low
// first) say where in the rest 64 KiB of zeros go; the rest is the file
// around them. fuzz/corpus/vsf_snapshot_fuzz/ holds snapshots in this form.
#include "format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t at = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    korpel::program::WholeFile file;
    file.path = "fuzz.vsf";
    std::vector<std::uint8_t>& bytes = file.bytes;
    bytes.assign(data + 2, data + 2 + at);
    bytes.resize(bytes.size() + 0x10000, 0);
    bytes.insert(bytes.end(), data + 2 + at, data + size);
    korpel::program::Notice failure;
    std::optional<korpel::formats::OpenedFormat> opened = korpel::formats::ReadFormat(std::move(file), failure);
    if (!opened) return 0;
    korpel::fuzz::ListEveryWay(*opened);
    return 0;
}
