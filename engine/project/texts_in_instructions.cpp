/*
 * Finds comments and notes whose address falls inside an instruction past its first byte, and
 * words a warning for them. The core overload turns an address into a body offset and asks an
 * InstructionFinder which instruction covers it. That finder reads a listing map, or the result of
 * an analysis the last overload runs itself. Comments are checked before notes, so line numbers in
 * the result need not rise.
 */
#include "project/texts_in_instructions.h"

#include <algorithm>
#include <array>

#include "analysis/analysed_program.h"
#include "cpu/opcode_info.h"
#include "text/address_text.h"

namespace korpel::project {

std::string InsideInstruction(int address, int start, std::span<const std::uint8_t> instruction, bool undocumented) {
    if (instruction.empty()) return {};
    // Zeros stand in for operand bytes the instruction does not have, so FormatOpcode gets two
    // readable bytes even for a one-byte opcode.
    std::array<std::uint8_t, 2> operands{};
    std::copy_n(instruction.begin() + 1, std::min<std::size_t>(instruction.size() - 1, operands.size()), operands.begin());
    const cpu::FormattedInstruction text =
        cpu::FormatOpcode(cpu::DecodeOpcode(instruction[0], undocumented), operands.data(), start);
    std::string said = text::FormatAddress(static_cast<unsigned>(address));
    said.append(" lies inside ").append(text.Text()).append(" at ").append(text::FormatAddress(static_cast<unsigned>(start)));
    return said;
}

std::vector<std::string> TextsInsideInstructions(const Project& project, std::string_view fileName,
                                                 std::span<const std::uint8_t> body, int loadAddress, bool undocumented,
                                                 const InstructionFinder& find) {
    std::vector<std::string> warnings;
    auto check = [&](const AddressText& t, const char* what) {
        // Loaded at $0801, a comment at $0841 has offset 64, and is reported if its instruction
        // starts at 63. An address below $0801 gives a negative offset and is passed over.
        const std::int64_t offset = std::int64_t{t.address} - loadAddress;
        if (offset < 0 || offset >= static_cast<std::int64_t>(body.size())) return;
        const std::optional<InstructionSpan> instruction = find(offset);
        if (!instruction || instruction->offset == offset) return;
        std::string& warning = warnings.emplace_back(fileName);
        if (t.line > 0) warning.append(":").append(std::to_string(t.line));
        warning.append(": the ").append(what).append(" at ");
        // subspan does not check its range, so a finder must return spans that lie within the
        // body.
        warning.append(InsideInstruction(t.address, loadAddress + static_cast<int>(instruction->offset),
                                         body.subspan(static_cast<std::size_t>(instruction->offset), instruction->length),
                                         undocumented));
    };
    for (const AddressText& t : project.Comments()) check(t, "comment");
    // Comparing with the previous entry merges a note's lines only while they stand next to each
    // other; the warning carries the first one's line number.
    const AddressText* last = nullptr;
    for (const AddressText& t : project.Notes()) {
        // A note of several lines is one warning.
        if (last && t.address == last->address) continue;
        last = &t;
        check(t, "note");
    }
    return warnings;
}

// The finder holds a reference to `map`, which must outlive it.
InstructionFinder InstructionsOf(const listing::ListingMap& map) {
    return [&map](std::int64_t offset) -> std::optional<InstructionSpan> {
        const listing::ListedItem* item = map.ItemCovering(offset);
        if (!item || item->kind != listing::ListedKind::Instruction) return std::nullopt;
        return InstructionSpan{item->offset, item->length};
    };
}

std::vector<std::string> TextsInsideInstructions(const Project& project, std::string_view fileName,
                                                 std::span<const std::uint8_t> body, int loadAddress,
                                                 const listing::ListingOptions& options) {
    if (project.Comments().empty() && project.Notes().empty()) return {};
    const analysis::AnalysedProgram program = analysis::Analyse(body, loadAddress, listing::AnalysisOptionsOf(options));
    return TextsInsideInstructions(project, fileName, body, loadAddress, program.undocumented,
                                   [&](std::int64_t offset) -> std::optional<InstructionSpan> {
                                       // Needs the items sorted by offset: this gives the first
                                       // one starting after `offset`, so the one before it is the
                                       // candidate. With items at 0, 3 and 5, offset 4 finds 5 and
                                       // steps back to 3.
                                       auto item = std::upper_bound(
                                           program.items.begin(), program.items.end(), offset,
                                           [](std::int64_t o, const analysis::Item& i) { return o < i.offset; });
                                       if (item == program.items.begin()) return std::nullopt;
                                       --item;
                                       if (item->kind != analysis::ItemKind::Instruction ||
                                           offset >= item->offset + item->length)
                                           return std::nullopt;
                                       return InstructionSpan{item->offset, item->length};
                                   });
}

}  // namespace korpel::project
