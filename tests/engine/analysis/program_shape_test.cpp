// Who calls what, and the routines, on a hand-written program whose callers
// are known from its source (tests/engine/analysis/shape/callers.asm; the
// addresses below are those of ACME's report listing of it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysed_program.h"
#include "analysis/cross_references.h"
#include "analysis/routines.h"
#include "c64/device_comments.h"
#include "listing/analysed_listing.h"
#include "listing/listing_map.h"
#include "program/listing_sink.h"
#include "program_images.h"

namespace korpel {
namespace {

struct Callers {
    test::ProgramFile file = test::ReadProgramFile(std::string(KORPEL_SOURCE_DIR) + "/tests/engine/analysis/shape/callers.prg");
    analysis::AnalysedProgram program = analysis::Analyse(file.body, file.load, {});
    analysis::CrossReferences references{program, file.body};
};

std::vector<std::string> Texts(const std::vector<analysis::CrossReference>& refs) {
    std::vector<std::string> texts;
    for (const auto& r : refs) texts.push_back(analysis::ReferenceText(r, false));
    return texts;
}

TEST(CrossReferences, EachLabelKnowsItsCallersInAddressOrder) {
    const Callers c;
    using V = std::vector<std::string>;
    EXPECT_EQ(Texts(c.references.ToRange(0x0831, 0x0831)), (V{"JSR $0819", "JSR $0828"}));  // clear
    EXPECT_EQ(Texts(c.references.ToRange(0x084D, 0x084D)), (V{"JSR $081F", "JSR $0825", "JSR $082B"}));  // wait
    EXPECT_EQ(Texts(c.references.ToRange(0x0865, 0x0865)), (V{"JSR $0822", "JSR $085D"}));  // tail
    EXPECT_EQ(Texts(c.references.ToRange(0x0857, 0x0857)), (V{"LDA $080E", "LDA $0813"}));  // irq, by its bytes
    EXPECT_EQ(Texts(c.references.ToRange(0x084C, 0x084C)), (V{"JMP $0849"}));               // done
    EXPECT_EQ(Texts(c.references.ToRange(0x0835, 0x0835)), (V{"BNE $0839"}));
    // A data label: every byte of its item.
    EXPECT_EQ(Texts(c.references.ToRange(0x086D, 0x086E)), (V{"LDA $084D", "STA $0850", "INC $0853"}));
    // Outside the body: the vector the program writes, the KERNAL routine.
    EXPECT_EQ(Texts(c.references.ToRange(0x0314, 0x0315)), (V{"STA $0810", "STA $0815"}));
    EXPECT_EQ(Texts(c.references.ToRange(0xFFD2, 0xFFD2)), (V{"JSR $0843"}));
    EXPECT_EQ(c.references.CallsTo(0x084D), 3);
    EXPECT_EQ(c.references.CallsTo(0x0849), 0);

    // In the listing, on the label lines.
    listing::ListingOptions options;
    options.Analyze = 1;
    options.ShowReferences = 1;
    program::StringSink sink;
    listing::WriteAnalysedListing(c.program, c.file.body, "callers.prg", options, c64::CommentSource(c64::LookupDeviceComment), sink);
    for (const char* line : {"\nL_0831:   ; from JSR $0819, JSR $0828\n", "\nL_0857:   ; from LDA $080E, LDA $0813\n",
                             "\nL_086D:   ; from LDA $084D, STA $0850, INC $0853\n", "\nL_084C:   ; from JMP $0849\n"})
        EXPECT_NE(sink.text.find(line), std::string::npos) << line << sink.text;
    // Off, the listing is as it was.
    program::StringSink off;
    options.ShowReferences = 0;
    listing::WriteAnalysedListing(c.program, c.file.body, "callers.prg", options, c64::CommentSource(c64::LookupDeviceComment), off);
    EXPECT_EQ(off.text.find("; from"), std::string::npos);
    EXPECT_NE(off.text.find("\nL_0831:\n"), std::string::npos);
}

// An operand the user writes by a name refers to what it names: the label
// of an address beside its own, the C64 name an immediate takes a byte of.
TEST(CrossReferences, AnOperandWrittenByANameRefersToIt) {
    const test::ProgramFile file =
        test::ReadProgramFile(std::string(KORPEL_SOURCE_DIR) + "/tests/engine/analysis/shape/callers.prg");
    analysis::AnalysisOptions options;
    options.operandForms = {{0x0850, "L_086D+1"}, {0x0831, "<VIC_BORDER"}, {0x0833, "decimal"}};
    const analysis::AnalysedProgram program = analysis::Analyse(file.body, file.load, options);
    ASSERT_TRUE(program.refusedForms.empty()) << program.refusedForms[0].reason;
    const analysis::CrossReferences references{program, file.body};
    using V = std::vector<std::string>;
    // wait: LDA count, STA count+1 (written L_086D+1), INC count.
    EXPECT_EQ(Texts(references.ToRange(0x086D, 0x086D)), (V{"LDA $084D", "STA $0850", "INC $0853"}));
    EXPECT_EQ(Texts(references.ToRange(0x086E, 0x086E)), (V{"STA $0850"}));
    // The label of the two bytes counts the place once.
    EXPECT_EQ(Texts(references.ToRange(0x086D, 0x086E)), (V{"LDA $084D", "STA $0850", "INC $0853"}));
    EXPECT_EQ(Texts(references.ToRange(0xD020, 0xD020)), (V{"LDA $0831", "INC $0857"}));
    EXPECT_TRUE(references.To(0x0000).empty());  // a number form names nothing
    // The listing's map finds them as Find References does.
    listing::ListingOptions listingOptions;
    listingOptions.Analyze = 1;
    program::StringSink sink;
    listing::ListingMap map;
    listing::WriteAnalysedListing(program, file.body, "callers.prg", listingOptions, c64::CommentSource(), sink, &map);
    std::vector<int> from;
    for (const listing::ListedItem* item : map.ReferencesTo(0xD020)) from.push_back(map.AddressOf(item->offset));
    EXPECT_EQ(from, (std::vector<int>{0x0831, 0x0857}));
}

TEST(CrossReferences, AtMostFourPlacesThenHowManyMore) {
    std::vector<analysis::CrossReference> refs;
    for (int i = 0; i < 7; ++i)
        refs.push_back({i, static_cast<std::uint16_t>(0x0840 + 3 * i), 0x0E1E, analysis::ReferenceHow::Operand,
                        static_cast<std::uint8_t>(i == 2 ? 0x4C : 0x20)});
    refs.push_back({30, 0x1200, 0x0E1E, analysis::ReferenceHow::TableSlot, 0});
    EXPECT_EQ(analysis::ReferencesComment(refs, false), "from JSR $0840, JSR $0843, JMP $0846, JSR $0849, +4 more");
    EXPECT_EQ(analysis::ReferencesComment(std::span(refs).last(1), false), "from table $1200");
    EXPECT_EQ(analysis::ReferencesComment({}, false), "");
}

TEST(Routines, TheListCountsTheCallersOfEachRoutine) {
    const Callers c;
    const std::vector<analysis::Routine> routines = analysis::FindRoutines(c.program, c.file.body, c.references);
    struct Expected {
        int address;
        std::int64_t length;
        int callers;
        std::uint8_t why;
    };
    // By hand from the source: start runs to its JMP; print ends in the RTS
    // behind its JMP; half has no end of its own and runs on into tail.
    const Expected expected[] = {
        {0x080D, 36, 0, analysis::kEntry},  {0x0831, 11, 2, analysis::kCalled},
        {0x083C, 17, 1, analysis::kCalled}, {0x084D, 10, 3, analysis::kCalled},
        {0x0857, 12, 0, analysis::kHandler}, {0x0863, 2, 1, analysis::kCalled},
        {0x0865, 2, 2, analysis::kCalled},
    };
    ASSERT_EQ(routines.size(), std::size(expected));
    for (std::size_t i = 0; i < routines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(routines[i].address, expected[i].address);
        EXPECT_EQ(routines[i].length, expected[i].length);
        EXPECT_EQ(routines[i].callers, expected[i].callers);
        EXPECT_EQ(routines[i].why, expected[i].why);
        if (expected[i].why == analysis::kCalled) {
            ASSERT_GE(routines[i].label, 0);
            EXPECT_EQ(c.program.labels[static_cast<std::size_t>(routines[i].label)].address, expected[i].address);
        }
    }
}

}  // namespace
}  // namespace korpel
