#include "emulation/unpack.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include "text/address_text.h"
#include "c64/basic_program.h"
#include "emulation/c64_machine.h"
#include "emulation/run_report.h"
#include "emulation/unpacked_block.h"
#include "text/address_text.h"

namespace korpel::emulation {

namespace {

// A jump into a block shorter than this is into a trampoline (a JMP the
// decruncher put together), not into a program.
constexpr std::uint32_t kMinProgramBytes = 16;
// The run is looked at between slices: the clock, and what it stored.
constexpr std::uint64_t kSlice = 1 << 17;
// A run that stores to fewer than kIdleStores new addresses in each of
// kIdleSlices slices in a row is not unpacking (any more): a decruncher
// stores a byte every few hundred cycles, and a packed program starts by
// moving its decruncher and its data.
constexpr std::uint64_t kIdleStores = 32;
constexpr int kIdleSlices = 3;
// BASIC's LINKPRG, which decrunchers call before RUN: it rewrites the
// lines' links, so the program is taken as it stood before (Lee Davison's
// commented BASIC V2 disassembly, $A533).
constexpr std::uint16_t kLinkprg = 0xA533;
// A jump into moved bytes stands once a window of kSettleCycles after it
// stores to fewer than kSettleStores new addresses.
constexpr std::uint64_t kSettleCycles = 1'000'000;
constexpr std::uint64_t kSettleStores = 1024;

// Whether `block` is mostly bytes of `source` in the same order: a copy,
// perhaps with a few bytes patched after it was made. Looked for by a few
// samples of the block; nine bytes in ten must agree where one is found.
bool IsCopyOf(std::span<const std::uint8_t> source, std::span<const std::uint8_t> block) {
    const std::size_t n = block.size();
    if (n == 0 || n > source.size()) return false;
    const std::size_t probe = std::min<std::size_t>(16, n);
    const std::size_t starts[] = {0, (n - probe) / 2, n - probe};
    for (const std::size_t start : starts) {
        const auto first = block.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = first + static_cast<std::ptrdiff_t>(probe);
        if (probe > 4 && std::all_of(first, last, [&](std::uint8_t b) { return b == *first; })) continue;
        const std::boyer_moore_horspool_searcher searcher(first, last);
        const auto found = std::search(source.begin(), source.end(), searcher);
        if (found == source.end()) continue;
        const std::ptrdiff_t shift = (found - source.begin()) - static_cast<std::ptrdiff_t>(start);
        std::size_t same = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::ptrdiff_t at = shift + static_cast<std::ptrdiff_t>(i);
            same += at >= 0 && at < static_cast<std::ptrdiff_t>(source.size()) && source[static_cast<std::size_t>(at)] == block[i];
        }
        if (same * 10 >= n * 9) return true;
    }
    return false;
}

// One layer unpacked: the program as memory stood at the jump into it.
struct Layer {
    std::uint16_t loadAddress = 0;
    std::vector<std::uint8_t> body;
    std::uint16_t entry = 0;
    std::uint64_t cycles = 0;  // of the whole run, to the jump
};

// A jump into bytes moved (copied, not decrunched): the decruncher's copy
// of itself, or a packer that only moves the program. It stands if nothing
// better follows.
struct MovedJump {
    Block block;
    Layer layer;
    std::vector<std::uint8_t> stored;  // per address: stored to this layer before the jump
    bool copyOfLoaded = false;         // the block is bytes of memory as the layer began
};

// Watches the jumps of one run for the first instruction of what it
// unpacked: a jump into the output block of a decruncher (see OutputBlock)
// that is no copy of memory as the layer began nor of the loaded file ends
// the layer at once; a jump into moved bytes is kept as a MovedJump. (A
// mover may take whole pages, so bytes past the file's end come along.)
class UnpackWatch : public TransferObserver {
public:
    UnpackWatch(std::span<const std::uint8_t> loaded, const StoreRecord& record) : loaded_(loaded), record_(record) {}

    // `before`: the block of the layer before, if any.
    void BeginLayer(std::span<const std::uint8_t, 65536> memory, std::optional<Block> before) {
        memory_.assign(memory.begin(), memory.end());
        before_ = before;
        judged_.clear();
        moved.reset();
        found.reset();
    }

    bool Transferred(const C64Machine& machine, std::uint16_t target) override {
        if (target < 0x0200 || !record_.writers[target]) return false;
        if (JudgedMoved(target) || machine.RomVisible(target)) return false;
        const Block block = OutputBlock(record_, target);
        const std::span<const std::uint8_t> bytes = machine.Ram().subspan(block.first, block.Size());
        const bool copyOfLoaded = IsCopyOf(memory_, bytes) || IsCopyOf(loaded_, bytes);
        Layer layer{static_cast<std::uint16_t>(block.first), {bytes.begin(), bytes.end()}, target, machine.Cycles()};
        // After the first layer, a program unpacks the next where it lies
        // itself (over its packed data, or where it was loaded); code it
        // puts together elsewhere to run is its own.
        const bool overPrevious = !before_ || (block.first <= before_->last && block.last >= before_->first);
        if (block.Size() >= kMinProgramBytes && !copyOfLoaded && overPrevious) {
            found = std::move(layer);
            return true;
        }
        if (block.Size() >= kMinProgramBytes) Consider(block, std::move(layer), copyOfLoaded);
        Remember(block);
        return false;
    }

    std::optional<Layer> found;
    std::optional<MovedJump> moved;

private:
    // The moved blocks judged lately: a jump into one, where no store has
    // changed the code since, is judged the same (a decruncher calling its
    // routines, wherever they lie).
    struct Judged {
        Block block;
        std::uint32_t at = 0;  // the latest store into it then
    };
    static constexpr std::size_t kJudgedKept = 8;
    bool JudgedMoved(std::uint16_t target) const {
        for (const Judged& j : judged_)
            if (j.block.Contains(target) && record_.times[target] <= j.at) return true;
        return false;
    }
    void Remember(const Block& block) {
        const std::uint32_t at =
            *std::max_element(record_.times.begin() + block.first, record_.times.begin() + block.last + 1);
        if (judged_.size() == kJudgedKept) judged_.erase(judged_.begin());
        judged_.push_back({block, at});
    }

    // A later jump into moved bytes takes the place of the one kept when it
    // lands in bytes all stored since, which are no copy of the kept block
    // (the program copying code of its own to run), unless the kept block
    // was the loaded bytes moved up and this one lies below it (a packer
    // that took itself up and moved the program down).
    void Consider(const Block& block, Layer layer, bool copyOfLoaded) {
        if (moved) {
            if (block.first <= moved->block.last && block.last >= moved->block.first) return;
            for (std::uint32_t a = block.first; a <= block.last; ++a)
                if (moved->stored[a]) return;
            const bool movedDown = moved->copyOfLoaded && block.last < moved->block.first;
            if (IsCopyOf(moved->layer.body, layer.body) && !movedDown) return;
        }
        MovedJump jump{block, std::move(layer), std::vector<std::uint8_t>(0x10000), copyOfLoaded};
        for (std::uint32_t a = 0; a < 0x10000; ++a) jump.stored[a] = record_.writers[a] != 0;
        moved = std::move(jump);
    }

    std::span<const std::uint8_t> loaded_;
    const StoreRecord& record_;
    std::vector<std::uint8_t> memory_;  // as the layer began
    std::optional<Block> before_;
    std::vector<Judged> judged_;
};

std::uint16_t Word(std::span<const std::uint8_t, 65536> ram, std::uint16_t at) {
    return static_cast<std::uint16_t>(ram[at] | ram[at + 1] << 8);
}

// Whether the run ended by starting BASIC's RUN: called directly, or by
// going back to BASIC with RUN typed into the keyboard buffer ($0277, its
// length at $C6; Mapping the Commodore 64).
bool EndsInRun(const StopInfo& stop, std::span<const std::uint8_t, 65536> ram) {
    if (stop.kind == StopKind::BasicRun) return true;
    const bool toBasic = stop.kind == StopKind::Returned ||
                         (stop.kind == StopKind::RomRoutine && stop.routine.rfind("BASIC's", 0) == 0);
    return toBasic && ram[0xC6] >= 3 && ram[0xC6] <= 10 && ram[0x277] == 'R' && ram[0x278] == 'U' && ram[0x279] == 'N';
}

// BASIC's RUN on the program at ($2B), which this layer wrote: its block,
// ending where the decruncher's ($2D) says when it set that, read from `ram`.
std::optional<Layer> FromBasicRun(const C64Machine& machine, const StoreRecord& record,
                                  std::span<const std::uint8_t, 65536> ram) {
    const std::uint16_t start = Word(ram, 0x2B);
    Block block = OutputBlock(record, start);
    if (block.first > block.last || block.first > start) return std::nullopt;
    block.first = start;
    const std::uint16_t end = Word(ram, 0x2D);
    if (record.writers[0x2D] && record.writers[0x2E] && end > start + 2u) block.last = end - 1u;
    const std::span<const std::uint8_t> text = ram.subspan(start, block.Size());
    const c64::BasicProgram basic = c64::ParseBasicProgram(text, start, start);
    if (basic.lines.empty()) return std::nullopt;
    return Layer{start, {text.begin(), text.end()}, basic.sys ? *basic.sys : start, machine.Cycles()};
}

// How a layer's run ended.
struct LayerEnd {
    StopInfo stop;
    MachineSetup setup;  // for the stop's text
    bool idle = false;   // stored nothing new for kIdleSlices slices
};

class Unpacker {
public:
    Unpacker(std::uint16_t loadAddress, std::span<const std::uint8_t> body, const UnpackRequest& request)
        : body_(body), request_(request), machine_(std::make_unique<C64Machine>()),
          writers_(static_cast<std::uint16_t*>(std::calloc(0x10000, sizeof(std::uint16_t)))),
          times_(new std::uint32_t[0x10000]),  // read only where a writer is
          record_{std::span<const std::uint16_t, 65536>(writers_.get(), 65536),
                  std::span<const std::uint32_t, 65536>(times_.get(), 65536)},
          watch_(body, record_), loadAddress_(loadAddress) {
        if (!writers_) throw std::bad_alloc();
        machine_->Cpu().writers = writers_.get();
        machine_->Cpu().writeTimes = times_.get();
        deadline_ = std::chrono::steady_clock::now() + request.wallTime;
    }

    UnpackResult Run(std::uint16_t entry) {
        machine_->Load(loadAddress_, body_);
        machine_->Start(entry);
        std::vector<Layer> layers;
        LayerEnd end;
        while (static_cast<int>(layers.size()) < kMaxUnpackPasses) {
            std::optional<Block> before;
            if (!layers.empty())
                before = Block{layers.back().loadAddress,
                               layers.back().loadAddress + static_cast<std::uint32_t>(layers.back().body.size()) - 1};
            watch_.BeginLayer(machine_->Ram(), before);
            end = RunLayer();
            std::optional<Layer> layer = std::move(watch_.found);
            bool goOn = layer.has_value();
            if (!layer && EndsInRun(end.stop, machine_->Ram())) {
                layer = FromBasicRun(*machine_, record_,
                                     beforeRelink_.empty() ? machine_->Ram()
                                                           : std::span<const std::uint8_t, 65536>(beforeRelink_.data(), 65536));
                if (layer && layer->entry != layer->loadAddress) {
                    machine_->Start(layer->entry);  // its SYS, as RUN would reach it
                    goOn = true;
                }
            }
            // Moved bytes count in the first layer (a packer that only moves
            // the program); later only over the start of the layer's program,
            // where its packer unpacked them (literal bytes of a program too
            // small to pack): else they are code a program copies to run.
            if (!layer && watch_.moved &&
                (layers.empty() || watch_.moved->block.Contains(layers.back().loadAddress)))
                layer = std::move(watch_.moved->layer);
            if (!layer) break;
            layers.push_back(std::move(*layer));
            if (!goOn) break;
            std::fill(writers_.get(), writers_.get() + 0x10000, std::uint16_t{0});
        }
        UnpackResult result;
        if (layers.empty()) {
            result.error = NotPackedText(end);
            result.cycles = machine_->Cycles();
            return result;
        }
        const Layer& last = layers.back();
        result.unpacked = true;
        result.passes = static_cast<int>(layers.size());
        result.loadAddress = last.loadAddress;
        result.body = last.body;
        result.entry = last.entry;
        result.cycles = last.cycles;
        return result;
    }

private:
    // Runs in slices until the watch finds the layer's program, the run
    // stops, a jump into moved bytes stands, the run stores nothing new, or
    // the budget or the time runs out.
    LayerEnd RunLayer() {
        beforeRelink_.clear();
        LayerEnd end;
        end.setup.cycleBudget = request_.cycleBudget;
        end.setup.wallTime = request_.wallTime;
        C64Cpu& cpu = machine_->Cpu();
        int idleSlices = 0;
        std::uint64_t windowCycle = machine_->Cycles(), windowStores = cpu.firstStores;
        for (;;) {
            const std::uint64_t used = machine_->Cycles();
            if (used >= request_.cycleBudget) return Ended(end, StopKind::Cycles);
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline_) return Ended(end, StopKind::WallTime);
            MachineSetup slice;
            slice.cycleBudget = std::min(request_.cycleBudget - used, kSlice);
            slice.wallTime = std::max(std::chrono::milliseconds(1),
                                      std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now));
            const std::uint64_t before = cpu.firstStores;
            slice.stopAt = kLinkprg;
            end.stop = machine_->Continue(slice, &watch_);
            if (end.stop.kind == StopKind::StopAddress) {
                // Memory as it stands before the relink; then on past it.
                beforeRelink_.assign(machine_->Ram().begin(), machine_->Ram().end());
                slice.stopAt = -1;
                slice.cycleBudget = 1;
                end.stop = machine_->Continue(slice, &watch_);
                if (end.stop.kind == StopKind::Cycles) continue;
            }
            if (end.stop.kind != StopKind::Cycles) {
                // The slice's own time limit is the run's.
                return end;
            }
            if (watch_.moved) {
                if (machine_->Cycles() - windowCycle >= kSettleCycles) {
                    if (cpu.firstStores - windowStores < kSettleStores &&
                        machine_->Cycles() - watch_.moved->layer.cycles >= kSettleCycles)
                        return end;
                    windowCycle = machine_->Cycles();
                    windowStores = cpu.firstStores;
                }
                continue;
            }
            windowCycle = machine_->Cycles();
            windowStores = cpu.firstStores;
            idleSlices = cpu.firstStores - before < kIdleStores ? idleSlices + 1 : 0;
            if (idleSlices >= kIdleSlices) {
                end.idle = true;
                return end;
            }
        }
    }

    LayerEnd& Ended(LayerEnd& end, StopKind kind) {
        end.stop = StopInfo();
        end.stop.kind = kind;
        end.stop.pc = machine_->Cpu().regs.pc;
        return end;
    }

    std::string NotPackedText(const LayerEnd& end) const {
        const std::string reason =
            end.idle ? "it stored nothing new for " + GroupedNumber(kSlice * kIdleSlices) + " cycles"
                     : StopReasonText(end.stop, end.setup);
        return "the program is not packed: stopped at " + text::FormatAddress(end.stop.pc) + " after " +
               std::to_string(machine_->Cycles()) + " cycles: " + reason + ", without jumping into a program it wrote";
    }

    std::span<const std::uint8_t> body_;
    const UnpackRequest& request_;
    std::unique_ptr<C64Machine> machine_;
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint16_t[], Free> writers_;
    std::unique_ptr<std::uint32_t[]> times_;
    StoreRecord record_;
    UnpackWatch watch_;
    std::uint16_t loadAddress_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<std::uint8_t> beforeRelink_;  // this layer's memory at LINKPRG, if it called that
};

}  // namespace

UnpackResult Unpack(std::uint16_t loadAddress, std::span<const std::uint8_t> body, const UnpackRequest& request) {
    std::string why;
    const std::optional<std::uint16_t> entry = request.entry ? request.entry : ProgramEntry(loadAddress, body, why);
    if (!entry) {
        UnpackResult result;
        result.error = why;
        return result;
    }
    return Unpacker(loadAddress, body, request).Run(*entry);
}

std::string UnpackResult::HeaderLine() const {
    const std::uint32_t last = loadAddress + static_cast<std::uint32_t>(body.size()) - 1;
    std::string line = "; unpacked ";
    if (passes > 1) line += "in " + std::to_string(passes) + " passes ";
    line += "by running " + GroupedNumber(cycles) + " cycles: " + text::FormatAddress(loadAddress) + "-" +
            text::FormatAddress(last) + ", starts at " + text::FormatAddress(entry);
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
