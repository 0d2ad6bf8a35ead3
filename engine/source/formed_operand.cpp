/*
 * Writes an operand's value in the form chosen for it: a number, a quoted character or a name. The
 * dialect matters only for characters, where it supplies the conversion table, the quotes and the
 * text needed around the instruction.
 */
#include "source/formed_operand.h"

#include <cstdlib>

#include "text/hex_text.h"

namespace korpel::source {

namespace {

// `digits` counts hex digits, four bits apiece: 5 with two digits gives "%00000101".
std::string Binary(int value, int digits) {
    std::string text = "%";
    for (int bit = digits * 4 - 1; bit >= 0; --bit) text += (value >> bit) & 1 ? '1' : '0';
    return text;
}

}  // namespace

FormedOperand FormOperand(const Dialect& dialect, const analysis::OperandFormOf& form, int value, int digits,
                          std::string_view name) {
    FormedOperand formed;
    switch (form.kind) {
        case analysis::FormKind::Hex: formed.value = text::Hex(static_cast<unsigned>(value), digits); break;
        case analysis::FormKind::Decimal: formed.value = std::to_string(value); break;
        // A byte in eight digits, an address in sixteen: the bits line up.
        case analysis::FormKind::Binary: formed.value = Binary(value, digits); break;
        case analysis::FormKind::Char:
        case analysis::FormKind::Screen: {
            const CharLiteral& literal = form.kind == analysis::FormKind::Char ? dialect.petsciiChar : dialect.screenChar;
            // Zero means no character gives this byte, or the dialect has no table; both fall back
            // to hex. The break there skips the line texts, so a plain number brings no conversion
            // switch along.
            const char c = literal.table ? literal.table()[static_cast<std::size_t>(value & 0xFF)] : 0;
            // An open quote alone (dasm's 'A) would end a line in a blank.
            if (c == 0 || (c == ' ' && literal.close.empty())) {
                formed.value = text::Hex(static_cast<unsigned>(value), digits);
                break;
            }
            formed.value = std::string(literal.open) + c + std::string(literal.close);
            formed.linePrefix = literal.linePrefix;
            formed.lineSuffix = literal.lineSuffix;
            formed.lineBefore = literal.lineBefore;
            formed.lineAfter = literal.lineAfter;
            break;
        }
        case analysis::FormKind::Name:
            formed.number = false;
            if (form.half != 0) formed.value += form.half;
            formed.value += name;
            if (form.name.plus != 0) {
                formed.value += form.name.plus > 0 ? '+' : '-';
                // The sign is already written, so only the size follows: L_1018 with -1 becomes
                // "L_1018-1".
                formed.value += std::to_string(std::abs(form.name.plus));
            }
            break;
    }
    return formed;
}

}  // namespace korpel::source
