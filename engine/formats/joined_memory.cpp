#include "formats/joined_memory.h"

#include "formats/memory_merge.h"
#include "formats/whole_file.h"
#include "program/program_image.h"
#include "text/address_text.h"

namespace korpel::formats {

void JoinMemory(program::ProgramImage& image, std::vector<program::ProgramImage>& more, const program::ShowNotice& warn) {
    if (more.empty()) return;
    std::vector<program::ProgramImage*> all{&image};
    for (program::ProgramImage& m : more) all.push_back(&m);
    std::vector<MemoryPiece> pieces;
    std::vector<std::string> notes;
    for (program::ProgramImage* p : all) {
        static const std::vector<std::uint8_t> kNone;
        const std::vector<std::uint8_t>& body = p->Body ? *p->Body : kNone;
        pieces.push_back({p->FileName, static_cast<unsigned>(p->LoadAddress), body});
        const auto load = static_cast<unsigned>(p->LoadAddress);
        notes.push_back("File: " + p->FileName + " at " +
                        (body.empty() ? text::FormatAddress(load) + " (empty)"
                                      : text::MemoryRange(load, load + static_cast<unsigned>(body.size()) - 1, true)));
    }
    MergedMemory merged = MergePieces(pieces);
    for (const std::string& overlap : merged.overlaps) {
        notes.push_back("Overlap: " + overlap);
        if (warn) warn(FormatWarning(image.FileName, overlap));
    }
    program::FileFacts facts = image.Facts;
    // A run starts where the program would start alone, not at the lowest
    // file.
    if (!facts.loadedAt) facts.loadedAt = static_cast<std::uint16_t>(image.LoadAddress);
    for (program::ProgramImage& m : more) {
        facts.notes.insert(facts.notes.end(), m.Facts.notes.begin(), m.Facts.notes.end());
        facts.entries.insert(facts.entries.end(), m.Facts.entries.begin(), m.Facts.entries.end());
        facts.symbols.insert(facts.symbols.end(), m.Facts.symbols.begin(), m.Facts.symbols.end());
        facts.data.insert(facts.data.end(), m.Facts.data.begin(), m.Facts.data.end());
        if (facts.interruptName.empty()) facts.interruptName = m.Facts.interruptName;
    }
    facts.notes.insert(facts.notes.begin(), notes.begin(), notes.end());
    facts.data.insert(facts.data.end(), merged.gaps.begin(), merged.gaps.end());
    image.LoadAddress = static_cast<std::int32_t>(merged.loadAddress);
    image.Body = std::move(merged.body);
    image.Facts = std::move(facts);
    for (const program::ProgramImage& m : more) image.FileSize += m.FileSize;
}

}  // namespace korpel::formats
