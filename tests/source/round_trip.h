#pragma once

// The export's proof: a source is assembled with the command on its own
// first line, and the file that comes out must be the program file.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "source/dialect.h"
#include "temp_dir.h"

namespace korpel::test {

// Whether the assembler that `dialect`'s command names is installed, or
// stands in by its model (Kick Assembler: kickass_model.h).
bool HaveAssembler(const source::Dialect& dialect);

// Whether `dialect`'s source is assembled by a model of the assembler rather
// than the assembler itself.
bool IsModelled(const source::Dialect& dialect);

// The source of `program` in `dialect`, or its refusal in `refusal`; with
// `references`, its label lines say who refers to them.
std::string SourceOf(const analysis::AnalysedProgram& program, const Bytes& body, const source::Dialect& dialect,
                     std::string* refusal = nullptr, const analysis::CrossReferences* references = nullptr);

struct Assembly {
    bool ran = false;  // the command exited with 0
    Bytes file;        // what it wrote
    std::string log;   // its messages
};

// Runs the first line's command with SOURCE and PROGRAM replaced by files
// in `dir` named after `stem`, the source with the dialect's extension.
Assembly AssembleSource(const std::string& source, const TempDir& dir, const std::string& stem,
                        const source::Dialect& dialect);

// The program file: load address, then body.
Bytes ProgramFileOf(int loadAddress, const Bytes& body);

// Items, labels and symbols by hand, for what a plain decoding would not show.
analysis::AnalysedProgram Program(int load, const Bytes& body, std::vector<analysis::Item> items,
                                  std::vector<analysis::Label> labels = {}, std::vector<analysis::Symbol> symbols = {});
analysis::Item Code(std::int64_t offset, std::uint32_t length, int target = -1);
analysis::Item Data(std::int64_t offset, std::uint32_t length, std::string comment = {});

// What a plain front-to-back decoding gives as an analysed program: every
// byte taken as an instruction where it can be, a label at every item an
// operand names, the machine's names for a few addresses outside the body.
// It stands in for the analysis wherever a test needs every opcode written
// as an instruction.
analysis::AnalysedProgram LinearProgram(const Bytes& body, int loadAddress, bool undocumented);

// Why `dialect` must refuse this body (ACME's and Kick Assembler's limits:
// nothing past $FFFF, no empty body), or empty.
std::string ExpectedRefusal(const source::Dialect& dialect, int loadAddress, std::size_t bodyLength);

}  // namespace korpel::test
