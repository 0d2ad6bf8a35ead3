#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/analysed_program.h"
#include "emulation/c64_machine.h"

namespace korpel::debugging {

class DebugSession;

// A trace log: one line for every instruction a run executes, in the
// order they ran, with the registers before it:
//   080D  A9 93     LDA #$93        A=00 X=00 Y=00 SP=FD P=30
// The instruction is written as the analysed listing writes it, with the
// names of `names`; P as PHP pushes it. A ROM routine the model stands in
// for is one line, named: "FFD2            ROM CHROUT      A=48 ...".
class TraceLog {
public:
    // `write` is handed the text in blocks; once it returns false nothing
    // more is written (the run goes on) and Finish says so.
    TraceLog(const analysis::AnalysedProgram& names, std::function<bool(std::string_view)> write);
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Logs the instructions `session` runs from here on.
    void Attach(DebugSession& session);
    // Writes what is left; false when some of the log could not be written.
    bool Finish();

    // The line of the instruction at the PC of `regs`, without its new line.
    static std::string Line(const emulation::C64Machine& machine, const emulation::CpuRegisters& regs,
                            const analysis::AnalysedProgram& names);

private:
    static void Before(void* context, const emulation::C64Cpu& cpu);

    const analysis::AnalysedProgram& names_;
    std::function<bool(std::string_view)> write_;
    const emulation::C64Machine* machine_ = nullptr;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace korpel::debugging
