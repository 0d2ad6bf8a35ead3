// A BASIC program in any body: the first two bytes are the load address, the
// rest the body. The lines found must lie inside the body, one after the
// other from the start of BASIC; running them must end; any bytes as an
// expression must evaluate or stop with an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "c64/basic_expression.h"
#include "c64/basic_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint16_t load = static_cast<std::uint16_t>(data[0] + 256 * data[1]);
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    const korpel::c64::BasicProgram program = korpel::c64::ParseBasicProgram(body, load);

    if (!program.lines.empty() && (program.start < 0 || program.lines.front().offset != program.start)) std::abort();
    std::int64_t next = program.start;
    for (const korpel::c64::BasicLine& line : program.lines) {
        if (line.offset != next || line.length < 5) std::abort();
        next = line.offset + line.length;
    }
    if (!program.lines.empty() && next + (program.terminated ? 2 : 0) != program.End()) std::abort();
    if (program.End() > static_cast<std::int64_t>(body.size())) std::abort();
    if (program.sysLine > program.lines.size()) std::abort();
    (void)korpel::c64::SysArgument(body);
    korpel::c64::BasicState state(body, load, korpel::c64::kBasicStart);
    std::size_t at = 0;
    (void)korpel::c64::EvaluateBasic(body, at, state);
    if (at > body.size()) std::abort();
    return 0;
}
