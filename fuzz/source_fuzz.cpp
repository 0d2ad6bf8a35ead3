// The source of any program file: the first byte picks the dialect (its
// value modulo their number) and the undocumented opcodes (bit 2), then come
// the load address and the body as in a file on disk.
// No crash, no hang; a source whenever the dialect does not refuse, and a
// refusal only where the dialect has a limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "source/dialects.h"
#include "listing/program_source.h"
#include "source/source_writer.h"
#include "program/listing_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto dialects = korpel::source::Dialects();
    const korpel::source::Dialect& dialect = *dialects[data[0] % dialects.size()];
    const int load = data[1] + 256 * data[2];
    const std::span<const std::uint8_t> body(data + 3, size - 3);
    korpel::listing::ListingOptions options;
    options.Undocumented = (data[0] >> 2) & 1;
    korpel::program::StringSink sink;
    std::string error;
    const bool written = korpel::listing::WriteProgramSource(body, load, "fuzz.prg", options, true, dialect, sink, error);
    if (written == !error.empty()) std::abort();
    if (written && sink.text.rfind(std::string(dialect.comment) + " " + std::string(dialect.layout.command), 0) != 0)
        std::abort();
    if (!written && korpel::source::ExportRefusal(dialect, load, static_cast<std::int64_t>(body.size())).empty())
        std::abort();
    return 0;
}
