#include "emulation/unpack.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "c64/basic_program.h"
#include "emulation/c64_machine.h"
#include "emulation/run_report.h"
#include "analysis/address_text.h"

namespace korpel::emulation {

namespace {

// The written block around `at`: [first, last], not below $0200.
void WrittenBlock(std::span<const std::uint8_t, 65536> written, std::uint16_t at, std::uint32_t& first,
                  std::uint32_t& last) {
    first = at;
    last = at;
    while (first > 0x0200 && written[first - 1]) --first;
    while (last < 0xFFFF && written[last + 1]) ++last;
}

// A jump into a block the run wrote that may hold the unpacked program, as
// memory stood at the jump.
struct Candidate {
    std::uint32_t first = 0, last = 0;
    std::uint16_t target = 0;
    std::uint64_t cycle = 0;
    std::vector<std::uint8_t> ram;      // 64 KiB
    std::vector<std::uint8_t> written;  // 64 KiB, as it stood then
    bool loadedCopy = false;            // the block holds bytes of the loaded file, moved
};

constexpr std::size_t kCopyProbe = 64;

// Whether `block` occurs in `loaded`.
bool Contains(std::span<const std::uint8_t> loaded, std::span<const std::uint8_t> block) {
    if (block.size() > loaded.size()) return false;
    const std::boyer_moore_searcher searcher(block.begin(), block.end());
    return std::search(loaded.begin(), loaded.end(), searcher) != loaded.end();
}

// Takes each jump into a written block of at least kMinUnpackedBytes
// outside the zero page and the stack page as a candidate, and a later one
// in place of it when it lands outside the current candidate's block in a
// block at least as large, or in a smaller one below it written wholly
// since, when the current one is bytes of the loaded file moved: a
// decruncher that relocated itself up with its data jumps on into the
// program it then wrote. The new block must hold at least
// kMinUnpackedBytes written since the candidate.
class UnpackWatch : public TransferObserver {
public:
    explicit UnpackWatch(std::span<const std::uint8_t> loaded) : loaded_(loaded) {}

    bool Transferred(const C64Machine& machine, std::uint16_t target) override {
        if (target < 0x0200 || !machine.Written()[target] || machine.RomVisible(target)) return false;
        if (candidate && target >= candidate->first && target <= candidate->last) return false;
        // A block judged before, with nothing newly written since, is judged the same.
        if (target >= judgedFirst_ && target <= judgedLast_ && machine.FreshWrites() == judgedAt_) return false;
        std::uint32_t first = 0, last = 0;
        WrittenBlock(machine.Written(), target, first, last);
        judgedFirst_ = first;
        judgedLast_ = last;
        judgedAt_ = machine.FreshWrites();
        const std::uint32_t size = last - first + 1;
        if (size < kMinUnpackedBytes) return false;
        if (candidate) {
            // Only a block written since the candidate can take its place.
            std::uint32_t since = 0;
            for (std::uint32_t a = first; a <= last; ++a) since += !candidate->written[a];
            if (since < kMinUnpackedBytes) return false;
            // A smaller block only after a decruncher moved up with its data
            // wrote it below itself.
            const bool belowMovedCopy = candidate->loadedCopy && since == size && last < candidate->first;
            if (size < candidate->last - candidate->first + 1 && !belowMovedCopy) return false;
        }
        if (!candidate) candidate = std::make_unique<Candidate>();
        candidate->first = first;
        candidate->last = last;
        candidate->target = target;
        candidate->cycle = machine.Cycles();
        candidate->ram.assign(machine.Ram().begin(), machine.Ram().end());
        candidate->written.assign(machine.Written().begin(), machine.Written().end());
        // Moved code: the bytes it starts with are the loaded file's (a
        // mover may take whole pages, so the block's end is no guide).
        const std::size_t probe = std::min<std::size_t>(kCopyProbe, last - target + 1);
        candidate->loadedCopy = Contains(loaded_, std::span<const std::uint8_t>(candidate->ram).subspan(target, probe));
        windowStart = machine.FreshWrites();
        return false;
    }
    std::span<const std::uint8_t> loaded_;
    std::uint32_t judgedFirst_ = 1, judgedLast_ = 0;
    std::uint64_t judgedAt_ = 0;
    std::unique_ptr<Candidate> candidate;
    std::uint64_t windowStart = 0;  // the machine's fresh writes when the current window began
};

// A candidate stands once the run, within a window of kSettleCycles,
// writes fewer than kSettleBytes bytes it had not written before: the
// decruncher has finished, the program it started is running.
constexpr std::uint64_t kSettleCycles = 1'000'000;
constexpr std::size_t kSettleBytes = 1024;

struct Pass {
    bool unpacked = false;
    std::string error;
    std::uint16_t loadAddress = 0;
    std::vector<std::uint8_t> body;
    std::uint16_t entry = 0;
    std::uint64_t cycles = 0;  // to the jump into the program
    std::uint64_t ran = 0;     // the whole pass
};

Pass FromCandidate(const Candidate& c) {
    Pass pass;
    pass.unpacked = true;
    pass.loadAddress = static_cast<std::uint16_t>(c.first);
    pass.body.assign(c.ram.begin() + c.first, c.ram.begin() + c.last + 1);
    pass.entry = c.target;
    pass.cycles = c.cycle;
    return pass;
}

// BASIC's RUN on what the run wrote at the start of BASIC's text.
bool FromBasicRun(const C64Machine& machine, Pass& pass) {
    const auto ram = machine.Ram();
    const std::uint16_t start = static_cast<std::uint16_t>(ram[0x2B] | ram[0x2C] << 8);
    const std::uint16_t end = static_cast<std::uint16_t>(ram[0x2D] | ram[0x2E] << 8);
    if (start < 0x0200 || !machine.Written()[start]) return false;
    std::uint32_t first = 0, last = 0;
    WrittenBlock(machine.Written(), start, first, last);
    if (end > start + 2u && end - 1u <= last) last = end - 1u;
    const std::span<const std::uint8_t> text(ram.data() + start, last - start + 1);
    const c64::BasicProgram basic = c64::ParseBasicProgram(text, start, start);
    if (basic.lines.empty()) return false;
    pass.unpacked = true;
    pass.loadAddress = start;
    pass.body.assign(text.begin(), text.end());
    pass.entry = basic.sys ? *basic.sys : start;
    pass.cycles = machine.Cycles();
    return true;
}

Pass RunPassOnce(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
             std::uint16_t entry, const UnpackRequest& request) {
    MachineSetup setup;
    setup.wallTime = request.wallTime;
    const auto deadline = std::chrono::steady_clock::now() + request.wallTime;
    machine.Reset();
    machine.Load(loadAddress, body);
    machine.Start(entry);
    UnpackWatch watch(body);
    StopInfo stop;

    for (;;) {
        const std::uint64_t left = request.cycleBudget > machine.Cycles() ? request.cycleBudget - machine.Cycles() : 0;
        if (left == 0) {
            stop.kind = StopKind::Cycles;
            stop.pc = machine.Cpu().regs.pc;
            break;
        }
        setup.cycleBudget = std::min(left, kSettleCycles);
        setup.wallTime = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (setup.wallTime.count() < 1) setup.wallTime = std::chrono::milliseconds(1);
        stop = machine.Continue(setup, &watch);
        const bool sliceEnded = stop.kind == StopKind::Cycles && machine.Cycles() < request.cycleBudget;
        if (watch.candidate && (!sliceEnded || machine.Cycles() - watch.candidate->cycle >= kSettleCycles)) {
            if (!sliceEnded || machine.FreshWrites() - watch.windowStart < kSettleBytes) break;
            watch.windowStart = machine.FreshWrites();
        }
        if (!sliceEnded) break;
    }
    Pass pass;
    // BASIC's RUN on a program written after the last candidate wins over it.
    if (stop.kind == StopKind::BasicRun && FromBasicRun(machine, pass)) {
        const std::uint16_t start = pass.loadAddress;
        if (!watch.candidate || !watch.candidate->written[start]) return pass;
        pass = Pass();
    }
    if (watch.candidate) return FromCandidate(*watch.candidate);
    setup.cycleBudget = request.cycleBudget;
    pass.cycles = machine.Cycles();
    pass.error = "the program is not packed: stopped at " + analysis::FormatAddress(stop.pc) + " after " +
                 std::to_string(machine.Cycles()) + " cycles: " + StopReasonText(stop, setup) +
                 ", without jumping into a program it wrote";
    return pass;
}

Pass RunPass(C64Machine& machine, std::uint16_t loadAddress, std::span<const std::uint8_t> body,
             std::uint16_t entry, const UnpackRequest& request) {
    Pass pass = RunPassOnce(machine, loadAddress, body, entry, request);
    pass.ran = machine.Cycles();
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
    const auto deadline = std::chrono::steady_clock::now() + request.wallTime;
    std::uint64_t used = 0;
    for (int pass = 0; pass < kMaxUnpackPasses; ++pass) {
        // The budget and the time are for all passes together.
        UnpackRequest left = request;
        left.cycleBudget = request.cycleBudget > used ? request.cycleBudget - used : 0;
        left.wallTime = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.cycleBudget == 0 || left.wallTime.count() <= 0) break;
        Pass done = RunPass(*machine, currentLoad, current, *entry, left);
        used += done.ran;
        // After the first pass, a program that only moves bytes of its own
        // (code it copies elsewhere to run) is not packed.
        if (done.unpacked && pass > 0 && Contains(current, done.body)) break;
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
    line += "by running " + GroupedNumber(cycles) + " cycles: " + analysis::FormatAddress(loadAddress) + "-" + analysis::FormatAddress(last) +
            ", starts at " + analysis::FormatAddress(entry);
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
