#include "emulation/unpack.h"

#include <memory>

#include "c64/basic_program.h"
#include "emulation/c64_machine.h"
#include "emulation/run_report.h"

namespace korpel::emulation {

namespace {

std::string Hex4(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", v & 0xFFFF);
    return text;
}

// The written block around `at`: [first, last], not below $0200.
void WrittenBlock(std::span<const std::uint8_t, 65536> written, std::uint16_t at, std::uint32_t& first,
                  std::uint32_t& last) {
    first = at;
    last = at;
    while (first > 0x0200 && written[first - 1]) --first;
    while (last < 0xFFFF && written[last + 1]) ++last;
}

// Ends the run at the first jump into a block the run wrote that is large
// enough to be the unpacked program.
class UnpackWatch : public TransferObserver {
public:
    bool Transferred(const C64Machine& machine, std::uint16_t target) override {
        if (target < 0x0200 || !machine.Written()[target]) return false;
        std::uint32_t first = 0, last = 0;
        WrittenBlock(machine.Written(), target, first, last);
        if (last - first + 1 < kMinUnpackedBytes) return false;
        this->first = first;
        this->last = last;
        this->target = target;
        return true;
    }
    std::uint32_t first = 0, last = 0;
    std::uint16_t target = 0;
};

struct Pass {
    bool unpacked = false;
    std::string error;
    std::uint16_t loadAddress = 0;
    std::vector<std::uint8_t> body;
    std::uint16_t entry = 0;
    std::uint64_t cycles = 0;
};

Pass RunPass(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
             std::uint16_t entry, const UnpackRequest& request) {
    MachineSetup setup;
    setup.cycleBudget = request.cycleBudget;
    setup.wallTime = request.wallTime;
    machine.Reset();
    machine.Load(loadAddress, body);
    UnpackWatch watch;
    const StopInfo stop = machine.Run(entry, setup, &watch);
    Pass pass;
    pass.cycles = machine.Cycles();
    const auto ram = machine.Ram();
    if (stop.kind == StopKind::Observer) {
        pass.unpacked = true;
        pass.loadAddress = static_cast<std::uint16_t>(watch.first);
        pass.body.assign(ram.begin() + watch.first, ram.begin() + watch.last + 1);
        pass.entry = watch.target;
        return pass;
    }
    if (stop.kind == StopKind::BasicRun) {
        // BASIC's RUN on what the run wrote at the start of BASIC's text.
        const std::uint16_t start = static_cast<std::uint16_t>(ram[0x2B] | ram[0x2C] << 8);
        const std::uint16_t end = static_cast<std::uint16_t>(ram[0x2D] | ram[0x2E] << 8);
        if (start >= 0x0200 && machine.Written()[start]) {
            std::uint32_t first = 0, last = 0;
            WrittenBlock(machine.Written(), start, first, last);
            if (end > start + 2u && end - 1u <= last) last = end - 1u;
            const std::span<const std::uint8_t> text(ram.data() + start, last - start + 1);
            const c64::BasicProgram basic = c64::ParseBasicProgram(text, start);
            if (!basic.lines.empty()) {
                pass.unpacked = true;
                pass.loadAddress = start;
                pass.body.assign(text.begin(), text.end());
                pass.entry = basic.sys ? *basic.sys : start;
                return pass;
            }
        }
    }
    pass.error = "the program is not packed: stopped at " + Hex4(stop.pc) + " after " +
                 std::to_string(machine.Cycles()) + " cycles: " + StopReasonText(stop, setup) +
                 ", without jumping into a program it wrote";
    return pass;
}

}  // namespace

UnpackResult Unpack(std::uint16_t loadAddress, std::span<const std::uint8_t> body, const UnpackRequest& request) {
    UnpackResult result;
    std::string why;
    std::optional<std::uint16_t> entry = request.entry ? request.entry : ProgramEntry(loadAddress, body, why);
    if (!entry) {
        result.error = why;
        return result;
    }
    auto machine = std::make_unique<C64Machine>();
    std::vector<std::uint8_t> current(body.begin(), body.end());
    std::uint16_t currentLoad = loadAddress;
    for (int pass = 0; pass < kMaxUnpackPasses; ++pass) {
        Pass done = RunPass(*machine, currentLoad, current, *entry, request);
        if (!done.unpacked) {
            if (pass == 0) result.error = done.error;
            break;
        }
        result.unpacked = true;
        result.passes = pass + 1;
        result.cycles += done.cycles;
        result.loadAddress = done.loadAddress;
        result.body = done.body;
        result.entry = done.entry;
        // The next pass runs what this one unpacked; it stops at the first
        // pass that unpacks nothing more, or when the result repeats.
        if (done.loadAddress == currentLoad && done.body == current) break;
        current = std::move(done.body);
        currentLoad = done.loadAddress;
        entry = done.entry;
    }
    return result;
}

std::string UnpackResult::HeaderLine() const {
    const std::uint32_t last = loadAddress + static_cast<std::uint32_t>(body.size()) - 1;
    std::string line = "; unpacked ";
    if (passes > 1) line += "in " + std::to_string(passes) + " passes ";
    line += "by running " + GroupedNumber(cycles) + " cycles: " + Hex4(loadAddress) + "-" + Hex4(last) +
            ", starts at " + Hex4(entry);
    return line;
}

std::vector<std::uint8_t> UnpackResult::ProgramFileBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(body.size() + 2);
    bytes.push_back(static_cast<std::uint8_t>(loadAddress));
    bytes.push_back(static_cast<std::uint8_t>(loadAddress >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace korpel::emulation
