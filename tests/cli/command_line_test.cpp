#include "command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korpel::cli {
namespace {

TEST(ParseCommandLine, AcceptsOptionsAnywhere) {
    const struct {
        std::vector<std::string> args;
        int addresses, rawBytes;
        bool comments;
        std::string output, program;
    } cases[] = {
        {{"a.prg"}, 1, 1, true, "", "a.prg"},
        {{"--no-addresses", "a.prg"}, 0, 1, true, "", "a.prg"},
        {{"a.prg", "--no-raw-bytes", "--no-comments"}, 1, 0, false, "", "a.prg"},
        {{"-o", "out.txt", "a.prg"}, 1, 1, true, "out.txt", "a.prg"},
        {{"-oout.txt", "a.prg"}, 1, 1, true, "out.txt", "a.prg"},
        {{"--output=out.txt", "a.prg"}, 1, 1, true, "out.txt", "a.prg"},
        {{"--output", "out.txt", "a.prg"}, 1, 1, true, "out.txt", "a.prg"},
        {{"--", "--no-comments"}, 1, 1, true, "", "--no-comments"},
        {{"-"}, 1, 1, true, "", "-"},
        // Unambiguous abbreviations, as getopt_long allows.
        {{"--no-a", "--no-r", "--no-c", "a.prg"}, 0, 0, false, "", "a.prg"},
        {{"--out=x", "a.prg"}, 1, 1, true, "x", "a.prg"},
        {{"--o", "x", "a.prg"}, 1, 1, true, "x", "a.prg"},
        {{"a.prg", "-o", "--"}, 1, 1, true, "--", "a.prg"},
        {{"-o", "-", "--", "-o"}, 1, 1, true, "-", "-o"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(c.args, line, error)) << error;
        EXPECT_EQ(line.action, CommandLine::Action::List);
        EXPECT_EQ(line.listing.ShowAddresses, c.addresses);
        EXPECT_EQ(line.listing.ShowRawBytes, c.rawBytes);
        EXPECT_EQ(line.comments, c.comments);
        EXPECT_EQ(line.output, c.output);
        EXPECT_EQ(line.program, c.program);
    }
}

TEST(ParseCommandLine, OptionsAfterTheOperandCountUnderPosixlyCorrectToo) {
    ::setenv("POSIXLY_CORRECT", "1", 1);
    CommandLine line;
    std::string error;
    const bool parsed = ParseCommandLine({"a.prg", "--no-comments"}, line, error);
    ::unsetenv("POSIXLY_CORRECT");
    ASSERT_TRUE(parsed) << error;
    EXPECT_FALSE(line.comments);
    EXPECT_EQ(line.program, "a.prg");
}

TEST(ParseCommandLine, HelpAndVersionWinOverEverythingElse) {
    for (const auto& [args, action] : std::vector<std::pair<std::vector<std::string>, CommandLine::Action>>{
             {{"--help"}, CommandLine::Action::Help},
             {{"a.prg", "--help", "b.prg"}, CommandLine::Action::Help},
             {{"--version"}, CommandLine::Action::Version},
             {{"--he"}, CommandLine::Action::Help},
             {{"--vers", "--bogus"}, CommandLine::Action::Version},  // "--v" is --verify's start too
         }) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(args, line, error));
        EXPECT_EQ(line.action, action);
    }
}

TEST(ParseCommandLine, SaysWhatIsWrongWithAUsageError) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "missing program file operand"},
        {{"a.prg", "b.prg"}, "extra operand 'b.prg'"},
        {{"--bogus", "a.prg"}, "unrecognized option '--bogus'"},
        {{"-x", "a.prg"}, "invalid option -- 'x'"},
        {{"a.prg", "-o"}, "option '-o' requires an argument"},
        {{"-o", "x", "-o", "y", "a.prg"}, "more than one output file given"},
        {{"--output=", "a.prg"}, "the output file name is empty"},
        {{""}, "the program file name is empty"},
        {{"--output"}, "option '--output' requires an argument"},
        {{"a.prg", "--outp"}, "option '--output' requires an argument"},
        {{"--no-comments=yes", "a.prg"}, "option '--no-comments' doesn't allow an argument"},
        {{"--no-c=yes", "a.prg"}, "option '--no-comments' doesn't allow an argument"},
        {{"--no", "a.prg"},
         "option '--no' is ambiguous; possibilities: '--no-addresses' '--no-raw-bytes' '--no-comments'"},
        {{"--bogus=1", "a.prg"}, "unrecognized option '--bogus=1'"},
        {{"-no-comments", "a.prg"}, "invalid option -- 'n'"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, line, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace korpel::cli

namespace korpel::cli {
namespace {

TEST(ParseCommandLine, TheAnalysisOptions) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--analyze", "--entry", "$C000", "--entry=0xc010", "--code", "C000-C0FF",
                                  "--data=$c100-$C1ff", "--cpu=6510", "--labels", "l.txt", "a.prg"},
                                 line, error))
        << error;
    EXPECT_EQ(line.listing.Analyze, 1);
    EXPECT_EQ(line.listing.Undocumented, 1);
    EXPECT_EQ(line.listing.Entries, (std::vector<std::uint16_t>{0xC000, 0xC010}));
    ASSERT_EQ(line.listing.Marks.size(), 2u);
    EXPECT_EQ(line.listing.Marks[0].kind, analysis::MarkKind::Code);
    EXPECT_EQ(line.listing.Marks[0].range.first, 0xC000);
    EXPECT_EQ(line.listing.Marks[0].range.last, 0xC0FF);
    EXPECT_EQ(line.listing.Marks[1].kind, analysis::MarkKind::Data);
    EXPECT_EQ(line.listing.Marks[1].range.first, 0xC100);
    EXPECT_EQ(line.listing.Marks[1].range.last, 0xC1FF);
    EXPECT_EQ(line.labels, "l.txt");

    CommandLine plain;
    ASSERT_TRUE(ParseCommandLine({"--cpu", "6502", "a.prg"}, plain, error)) << error;
    EXPECT_EQ(plain.listing.Analyze, 0);
    EXPECT_EQ(plain.listing.Undocumented, 0);
}

TEST(ParseCommandLine, BadAnalysisValuesAreUsageErrors) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--analyze", "--entry", "G000", "a.prg"}, "invalid argument for '--entry': 'G000' is no address: 'G' is no hex digit"},
        {{"--analyze", "--entry=$", "a.prg"}, "invalid argument for '--entry': '$' is no address: hex digits expected"},
        {{"--analyze", "--entry=10000", "a.prg"}, "invalid argument for '--entry': '10000' is no address: above $FFFF"},
        {{"--analyze", "--code=C000", "a.prg"}, "invalid argument for '--code': 'C000' is no range: START-END expected"},
        {{"--analyze", "--data=C100-C000", "a.prg"},
         "invalid argument for '--data': 'C100-C000' is no range: its start lies above its end"},
        {{"--analyze", "--data=C000-", "a.prg"}, "invalid argument for '--data': '' is no address: hex digits expected"},
        {{"--cpu=65c02", "a.prg"}, "invalid argument '65c02' for '--cpu': 6502 or 6510 expected"},
        {{"--entry=C000", "a.prg"}, "the options '--entry', '--code' and '--data' need '--analyze'"},
        {{"--labels=l.txt", "a.prg"}, "the option '--labels' needs '--analyze'"},
        {{"--references", "a.prg"}, "the option '--references' needs '--analyze' or '--project'"},
        {{"--analyze", "--labels=", "a.prg"}, "the label file name is empty"},
        {{"--analyze=yes", "a.prg"}, "option '--analyze' doesn't allow an argument"},
        {{"a.prg", "--entry"}, "option '--entry' requires an argument"},
    };
    for (const auto& c : cases) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, line, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace korpel::cli
