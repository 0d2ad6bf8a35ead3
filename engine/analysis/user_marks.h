#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/code_map.h"

namespace korpel::analysis {

// The kind of data the user marked a byte as, beyond plain data.
enum class MarkedKind : std::uint8_t { None, Text, Screen, Words };

// The marked kind of every offset in `map`, the later range winning; empty
// when the options mark nothing, so unmarked programs pay nothing.
std::vector<MarkedKind> MarkedKinds(const CodeMap& map, const AnalysisOptions& options);

// Sets the flag of every offset in the body that a word of an address table
// points at, so that it gets a label.
void AddWordTargets(const CodeMap& map, const std::vector<MarkedKind>& kinds, std::vector<std::uint8_t>& targets);

// Appends the items for the marked offsets [from, to) of one kind: text in
// lines of up to kTextLineBytes, a word per item; a new item wherever
// `breaks` is set.
inline constexpr int kTextLineBytes = 32;
void AppendMarkedItems(std::vector<Item>& items, const CodeMap& map, std::int64_t from, std::int64_t to,
                       MarkedKind kind, const std::vector<std::uint8_t>& breaks);

// Sets the break flag at every body offset the user's names, comments and
// notes give, and where each of the user's marks starts and ends, so that
// data starts an item there.
void AddUserBreaks(const CodeMap& map, const AnalysisOptions& options, std::vector<std::uint8_t>& breaks);

// The offsets of the user's names that start an item: they get a label even
// where no operand names them.
void AddNamedTargets(const CodeMap& map, const AnalysisOptions& options, const std::vector<Item>& items,
                     std::vector<std::uint8_t>& targets);

// Puts the user's names, comments and notes into the finished program: a
// name at an item's start renames its label, one inside an item or outside
// the body is an equate; automatic names that clash with one (regardless of
// case) are changed.
void ApplyUserTexts(AnalysedProgram& program, const CodeMap& map, const AnalysisOptions& options);

}  // namespace korpel::analysis
