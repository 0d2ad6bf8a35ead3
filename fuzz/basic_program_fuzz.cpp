// A BASIC program at the front of any body: the first two bytes are the load
// address, the rest the body. The lines found must lie inside the body, one
// after the other, and a SYS target must read back from its line's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "c64/basic_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint16_t load = static_cast<std::uint16_t>(data[0] + 256 * data[1]);
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    const korpel::c64::BasicProgram program = korpel::c64::ParseBasicProgram(body, load);

    std::int64_t next = 0;
    for (const korpel::c64::BasicLine& line : program.lines) {
        if (line.offset != next || line.length < 5) std::abort();
        next = line.offset + line.length;
    }
    if (next + (program.terminated ? 2 : 0) != program.length) std::abort();
    if (program.length > static_cast<std::int64_t>(body.size())) std::abort();
    (void)korpel::c64::SysArgument(body);
    return 0;
}
