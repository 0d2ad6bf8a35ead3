#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korpel::source {

// "$0801", "$12": upper-case hex with the dollar sign every dialect reads.
std::string Hex(unsigned value, int digits);
// The same, appended to `out`.
void PutHex(std::string& out, unsigned value, int digits);

// How far PutLine indents a line.
inline constexpr std::size_t kLineIndent = 8;

// A directive or instruction line: indented, with an optional comment
// behind the dialect's comment `mark`. A comment longer than every assembler
// takes on one line goes on over lines of its own in the comment column.
void PutLine(std::string& out, std::string_view text, std::string_view comment = {}, std::string_view mark = ";");

// A comment line from the first column, `mark`, a blank and `text`, as many
// lines as it takes.
void PutCommentLine(std::string& out, std::string_view text, std::string_view mark);

}  // namespace korpel::source
