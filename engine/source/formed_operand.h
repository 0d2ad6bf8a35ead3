#pragma once

#include <string>
#include <string_view>

#include "analysis/analysed_program.h"
#include "source/dialect.h"

namespace korpel::source {

// An operand written in the form its user chose, as one dialect writes it:
// the value's text, which the mode's shape goes around ("#" and the value),
// and what stands around the instruction for it.
struct FormedOperand {
    std::string value;               // "25", "%10110000", "'A'", "WHITE", "table+2", "<screen"
    std::string_view linePrefix{};   // before the instruction on its line (ACME's "!ct scr { ")
    std::string_view lineSuffix{};
    std::string_view lineBefore{};   // a line of its own above it (64tass's .enc "screen")
    std::string_view lineAfter{};
    bool number = true;              // the value is a number, not a name
};

// The operand `value` of an instruction in `form`, as `dialect` writes it:
// `digits` hex digits for the hex form, and for a name form `name`, the
// writer's own name for the form's label, symbol or constant, with the form's
// offset or byte. A character the dialect cannot write as one is written as
// the hex number. Every writer of an analysed program puts a form's operand
// together here.
FormedOperand FormOperand(const Dialect& dialect, const analysis::OperandFormOf& form, int value, int digits,
                          std::string_view name);

}  // namespace korpel::source
