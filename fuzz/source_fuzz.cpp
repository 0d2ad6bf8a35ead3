// The source of any program file in every dialect, the undocumented opcodes
// off and on: the first two bytes are the load address, the rest the body.
// No crash, no hang; a source whenever the dialect does not refuse, and a
// refusal only where the dialect has a limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "export/dialects.h"
#include "export/program_source.h"
#include "listing_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int load = data[0] + 256 * data[1];
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    for (const korpel::source::Dialect* dialect : korpel::source::Dialects()) {
        for (int undocumented = 0; undocumented < 2; ++undocumented) {
            korpel::ListingOptions options;
            options.Undocumented = undocumented;
            korpel::StringSink sink;
            std::string error;
            const bool written =
                korpel::source::WriteProgramSource(body, load, "fuzz.prg", options, true, *dialect, sink, error);
            if (written == !error.empty()) std::abort();
            if (written && sink.text.rfind("; " + dialect->command({}), 0) != 0) std::abort();
            if (!written && dialect->refusal({load, static_cast<std::int64_t>(body.size()), false}).empty()) std::abort();
        }
    }
    return 0;
}
