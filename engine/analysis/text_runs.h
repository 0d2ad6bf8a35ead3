#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::analysis {

// A stretch of data that reads as PETSCII text.
struct TextRun {
    std::int64_t offset = 0;  // body offset of the first character
    std::int64_t length = 0;
};

inline constexpr int kShortestText = 5;  // characters
inline constexpr int kFewestLetters = 3;

// The runs of PETSCII text among the program's data items (not BASIC lines,
// not fills): at least kShortestText characters that are letters (either
// case), digits, blanks, punctuation or RETURN ($0D, neither first nor
// last), with at least kFewestLetters letters, at least half of them letters
// or blanks, and no label inside (a label may stand at
// the first character). In body order, for a writer that shows text as
// strings.
std::vector<TextRun> FindTextRuns(const AnalysedProgram& program, std::span<const std::uint8_t> body);

// The same runs among body offsets [from, to), a run ending before any
// offset whose `breaks` flag is set (a label or a note stands there) and
// starting afresh there.
std::vector<TextRun> TextRunsIn(std::span<const std::uint8_t> body, std::int64_t from, std::int64_t to,
                                const std::vector<std::uint8_t>& breaks);

}  // namespace korpel::analysis
