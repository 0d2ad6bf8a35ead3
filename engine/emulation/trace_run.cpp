#include "emulation/trace_run.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "c64/basic_tokens.h"
#include "cpu/opcode_info.h"
#include "emulation/c64_machine.h"
#include "emulation/basic_routines.h"
#include "emulation/run_inputs.h"
#include "emulation/run_report.h"
#include "emulation/start_state.h"
#include "text/address_text.h"

namespace korpel::emulation {

namespace {

// Where in the body a block of bytes came from: the first place holding
// the same bytes, or -1.
std::int64_t FindCopy(std::span<const std::uint8_t> body, std::span<const std::uint8_t> block) {
    if (block.empty() || block.size() > body.size()) return -1;
    const std::boyer_moore_searcher searcher(block.begin(), block.end());
    const auto it = std::search(body.begin(), body.end(), searcher);
    return it == body.end() ? -1 : it - body.begin();
}

}  // namespace

TraceFindings TraceRun(std::uint16_t loadAddress, std::span<const std::uint8_t> body, std::uint16_t entry,
                       std::uint64_t cycles, const program::StartState* state, const RunInputs* inputs) {
    TraceFindings found;
    auto machine = std::make_unique<C64Machine>();
    MachineSetup setup;
    setup.cycleBudget = cycles;
    setup.waitOnSelfJump = true;
    setup.trace = true;
    setup.followBasic = true;
    setup.stopWhenWaiting = false;
    StopInfo stop;
    if (state) {
        ResumeFrom(*machine, loadAddress, body, *state, entry, inputs);
        stop = machine->Continue(setup);
    } else {
        if (inputs) GiveInputs(*machine, *inputs);
        machine->Load(loadAddress, body);
        basic::SetTextPointerAtSys(*machine);
        stop = machine->Run(entry, setup);
    }
    found.ran = true;
    found.cycles = machine->Cycles();
    found.stopReason = StopReasonText(stop, setup);

    const auto marks = machine->Marks();
    const auto written = machine->Written();
    const auto ram = machine->Ram();
    const std::uint32_t bodyEnd = std::min<std::uint32_t>(loadAddress + static_cast<std::uint32_t>(body.size()), 0x10000);
    auto inBody = [&](std::uint32_t a) { return a >= loadAddress && a < bodyEnd; };

    // Code that ran where the run had written it: blocks of executed,
    // written bytes (an instruction's operands included), with the body
    // offset they were copied from when the body holds the same bytes.
    struct Block {
        std::uint32_t first, last;
        std::int64_t from;
    };
    std::vector<Block> blocks;
    std::vector<std::uint8_t> copied(0x10000, 0);
    for (std::uint32_t a = 0; a < 0x10000; ++a) {
        if (!(marks[a] & C64Cpu::kExecuted) || !written[a] || machine->RomVisible(static_cast<std::uint16_t>(a)))
            continue;
        const int length = cpu::DecodeOpcode(ram[a], true).length;
        for (int i = 0; i < length && a + i < 0x10000; ++i) copied[a + i] = 1;
    }
    for (std::uint32_t a = 0; a < 0x10000;) {
        if (!copied[a]) {
            ++a;
            continue;
        }
        std::uint32_t last = a;
        while (last + 1 < 0x10000 && copied[last + 1]) ++last;
        blocks.push_back({a, last, FindCopy(body, ram.subspan(a, last - a + 1))});
        a = last + 1;
    }

    // Instruction starts on the loaded bytes, and the bytes they cover.
    // The loaded bytes of code copied elsewhere and run there (a block of 8
    // bytes or more found in the body) are not data either, though the copy
    // read them as such: the analysis lists them where they run.
    std::vector<std::uint8_t> code(0x10000, 0);
    std::vector<std::uint8_t> start(0x10000, 0);
    auto take = [&](std::uint32_t at) {
        if (start[at]) return;
        start[at] = 1;
        const int length = cpu::DecodeOpcode(body[at - loadAddress], true).length;
        for (int i = 0; i < length && at + i < 0x10000; ++i) code[at + i] = 1;
    };
    for (std::uint32_t a = loadAddress; a < bodyEnd; ++a)
        if ((marks[a] & C64Cpu::kExecuted) && !written[a]) take(a);
    constexpr std::uint32_t kShortestCopy = 8;
    for (const Block& block : blocks) {
        if (block.from < 0 || inBody(block.first) || block.last - block.first + 1 < kShortestCopy) continue;
        for (std::uint32_t k = 0; k <= block.last - block.first; ++k) {
            const std::uint32_t at = loadAddress + static_cast<std::uint32_t>(block.from) + k;
            if (inBody(at)) code[at] = 1;
        }
    }
    for (std::uint32_t a = loadAddress; a < bodyEnd; ++a)
        if (start[a]) found.executed.push_back(static_cast<std::uint16_t>(a));
    for (std::uint32_t a = loadAddress; a < bodyEnd;) {
        if (!(marks[a] & C64Cpu::kReadAsData) || code[a] || written[a]) {
            ++a;
            continue;
        }
        std::uint32_t last = a;
        while (last + 1 < bodyEnd && (marks[last + 1] & C64Cpu::kReadAsData) && !code[last + 1] && !written[last + 1])
            ++last;
        found.data.emplace_back(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(last));
        a = last + 1;
    }

    for (const Block& block : blocks) {
        const std::uint32_t a = block.first;
        std::string note = "; code also runs at " + text::FormatAddress(a) + "-" + text::FormatAddress(block.last);
        const LoadedFile* loaded = nullptr;
        for (const LoadedFile& file : machine->Loaded())
            if (a >= file.first && a < file.end) loaded = &file;
        if (loaded) {
            std::string name;
            for (const std::uint8_t c : loaded->name) name += c64::ReadablePetscii(c);
            note += ", loaded from \"" + name + "\"";
        } else if (block.from >= 0 && !inBody(a)) {
            note += ", copied from " + text::FormatAddress(static_cast<unsigned>(loadAddress + block.from));
        } else {
            note += ", written by the program";
        }
        found.notes.push_back(note);
    }
    return found;
}

}  // namespace korpel::emulation
