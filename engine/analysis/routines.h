#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"

namespace korpel::analysis {

// Why an address starts a routine (bits: one start may be several).
inline constexpr std::uint8_t kCalled = 1;   // a JSR calls it
inline constexpr std::uint8_t kEntry = 2;    // the program starts there (its SYS, a hint)
inline constexpr std::uint8_t kHandler = 4;  // the program stores it into one of the machine's vectors

// A routine of the program: where it starts, how far it runs and who calls it.
struct Routine {
    std::int64_t offset = 0;     // body offset of its first instruction
    std::uint16_t address = 0;   // where it runs
    std::int64_t length = 0;     // bytes up to the end of its last RTS, RTI or JMP
    int callers = 0;             // the JSRs that call it
    std::int32_t label = -1;     // index into the program's labels, -1 for none
    std::uint8_t why = 0;        // kCalled, kEntry, kHandler
};

// Every routine the analysis found, in body order: the JSR targets that are
// code in the body, the entries and the handlers stored into vectors. A
// routine runs over the instructions that follow its start without a gap,
// up to the next routine's start, and ends with the last RTS, RTI or JMP on
// the way (or there, when it has none and runs on into the next).
std::vector<Routine> FindRoutines(const AnalysedProgram& program, std::span<const std::uint8_t> body,
                                  const CrossReferences& references);

}  // namespace korpel::analysis
