#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "source/dialect.h"
#include "program/listing_sink.h"

namespace korpel::source {

struct SourceOptions {
    std::string programName;  // named in the heading, as the user gave it
    std::string options;      // the options the analysis ran with, as text; may be empty
    bool comments = true;     // the items' comments (BASIC text, notes); the heading stays
    // Who refers to each label, on its line (with the comments); null: none.
    const analysis::CrossReferences* references = nullptr;
};

// Why `dialect` cannot give back this program's file exactly; empty when it can.
std::string ExportRefusal(const Dialect& dialect, int loadAddress, std::int64_t bodyLength);

// Writes the source of `program`, whose body is `body`, in `dialect`: a
// heading whose first line is the command that assembles it back, the
// equates, then every item. The text assembles to the program file's exact
// bytes: whatever the dialect cannot write as an instruction that comes out
// the same (an operand it would shorten, a branch it cannot reach, an opcode
// it has no mnemonic for) is written as bytes. Returns false, having written
// nothing, when the dialect cannot make this program at all; `error` says why.
bool WriteSource(const analysis::AnalysedProgram& program, std::span<const std::uint8_t> body,
                 const Dialect& dialect, const SourceOptions& options, program::ListingSink& sink, std::string& error);

}  // namespace korpel::source
