// Unpacking any program file with a small cycle budget per pass: it either
// says why not or gives a program that fits in memory with its entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "emulation/unpack.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korpel::emulation;
    if (size < 2) return 0;
    const std::uint16_t load = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    UnpackRequest request;
    request.cycleBudget = 300'000;
    const UnpackResult result = Unpack(load, std::span<const std::uint8_t>(data + 2, size - 2), request);
    if (!result.unpacked) {
        Check(!result.error.empty());
        return 0;
    }
    Check(!result.body.empty());
    Check(result.loadAddress + result.body.size() <= 0x10000);
    Check(result.passes >= 1 && result.passes <= kMaxUnpackPasses);
    Check(result.ProgramFileBytes().size() == result.body.size() + 2);
    Check(!result.HeaderLine().empty());
    return 0;
}
