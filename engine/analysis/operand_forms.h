#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// How a person chose to write an instruction's operand: "hex", "decimal",
// "binary", "char" (the PETSCII character), "screen" (the screen-code
// character), or a name with an optional offset ("WHITE", "table+2",
// "SCREEN-1") or a byte of a name's value ("<table", ">table"). The name is
// any label, C64 name or constant.
struct OperandForm {
    FormKind kind = FormKind::Hex;
    std::string name;  // Name
    int plus = 0;      // Name: the offset, -65535 to 65535
    char half = 0;     // Name: '<' or '>', else 0
};

// Reads a form as the project statement and the window give it; on failure
// returns nothing with `why` saying what is wrong.
std::optional<OperandForm> ParseOperandForm(std::string_view text, std::string& why);
// The form as text: "decimal", "table+2", "<table".
std::string OperandFormText(const OperandForm& form);

// A constant's value as the project statement gives it: decimal, "$" hex or
// "%" binary, 0 to 65535.
std::optional<std::uint16_t> ParseConstantValue(std::string_view text, std::string& why);

// The ASCII character that shows the glyph of a byte in the C64's upper-case
// character set, read as PETSCII or as a screen code, or 0 where none does
// (a control code, a graphic, a quote): the bytes a "char" or "screen" form
// may write as a character.
char PetsciiCharacter(std::uint8_t code);
char ScreenCodeCharacter(std::uint8_t code);

// Whether `name` (in any case) is a label, a name of the machine or a
// constant that a form of `program` may use.
bool NamesSomething(const AnalysedProgram& program, std::string_view name);

// Puts the user's constants and operand forms into the finished program:
// the constants as equates, each form on the instruction at its address
// where it gives the operand's bytes, the C64's names and constants it uses
// as equates; the rest in `refusedForms` with the reason.
void ApplyOperandForms(AnalysedProgram& program, const CodeMap& map, std::span<const std::uint8_t> body,
                       const AnalysisOptions& options);

}  // namespace korpel::analysis
