#pragma once

#include <vector>

#include "analysis/code_map.h"
#include "analysis/text_runs.h"

namespace korpel::analysis {

// Rule: text in screen codes, where the program copies it to the screen.
// A traced LDA table,X (or ,Y) whose byte is stored, a few instructions on
// and with the same index, into the default screen at $0400-$07E7 reads a
// message: the run of screen-code characters from the table's start is
// text when it has what a PETSCII run needs (kShortestText characters,
// kFewestLetters letters, at least half of them letters or blanks) and
// kFewestLetters of its letters are ones PETSCII lacks ($01-$1A). A run
// ended by a terminator may be followed by more messages with a blank in
// them, each after one terminator of the same value. Screen codes: $01-$1A and $41-$5A letters,
// $20-$3F blanks, signs and digits, $1B-$1F a few more signs; $00 ("@") and
// bytes from $80 (reversed) are taken as terminators. Returns the runs in
// body order, none overlapping.
std::vector<TextRun> ScreenTextRuns(const CodeMap& map);

}  // namespace korpel::analysis
