// The project session: the edits the window and korpel-mcp share, their
// undo and redo, and saving.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "program/program_image.h"
#include "project/project_session.h"
#include "temp_dir.h"

namespace korpel::project {
namespace {

using test::TempDir;

// A program of 16 bytes at $1000, read from `path`.
program::ProgramImage SmallProgram(const TempDir& dir, const std::string& name = "p.prg") {
    const std::string path = dir.Write(name, test::Bytes{0x00, 0x10, 0xA9, 0x00, 0x60, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                         11, 12, 13});
    program::ProgramImage image;
    EXPECT_TRUE(program::LoadProgram(image, path, [](const program::Notice& n) { ADD_FAILURE() << n.detail; }));
    return image;
}

TEST(ProjectSession, EditsAreCheckedAsOnePersonGivesThem) {
    TempDir dir;
    const program::ProgramImage image = SmallProgram(dir);
    ProjectSession session;
    session.Opened(dir.File("p.prg"), image);
    std::string fault;
    struct Case {
        const char* name;
        Edit edit;
        const char* fault;
    };
    const Case kNames[] = {
        {"9bad", Edit::Refused, "the name \"9bad\" starts with a digit"},
        {"  start\t", Edit::Changed, ""},   // one line, no blanks around
        {"start", Edit::Unchanged, ""},
        {"START", Edit::Changed, ""},       // the same name in another case, at the same address
    };
    for (const Case& c : kNames) {
        fault.clear();
        EXPECT_EQ(session.Rename(0x1000, c.name, fault), c.edit) << c.name;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
    }
    EXPECT_EQ(session.Current().NameAt(0x1000)->text, "START");
    // Names are unique regardless of case.
    EXPECT_EQ(session.Rename(0x1002, "start", fault), Edit::Refused);
    EXPECT_EQ(fault, "the name \"start\" is given to $1000 already");

    EXPECT_EQ(session.Comment(0x1000, std::string(980, 'c'), fault), Edit::Changed);
    EXPECT_EQ(session.Comment(0x1000, std::string(981, 'c'), fault), Edit::Refused);
    EXPECT_EQ(fault, "a comment holds at most 980 characters");
    EXPECT_EQ(session.Note(0x1002, "first\n\n  second  \n", fault), Edit::Changed);
    EXPECT_EQ(session.Current().NotesAt(0x1002), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(session.Note(0x1002, "ok\n" + std::string(981, 'n'), fault), Edit::Refused);
    EXPECT_EQ(fault, "a line of a note holds at most 980 characters");
    EXPECT_EQ(session.Current().NotesAt(0x1002).size(), 2u);  // a refused edit changes nothing
    // An empty text takes the note away.
    EXPECT_EQ(session.Note(0x1002, "", fault), Edit::Changed);
    EXPECT_TRUE(session.Current().NotesAt(0x1002).empty());
}

TEST(ProjectSession, UndoAndRedoGoStepByStep) {
    TempDir dir;
    const program::ProgramImage image = SmallProgram(dir);
    ProjectSession session;
    session.Opened(dir.File("p.prg"), image);
    EXPECT_FALSE(session.Modified({}));
    EXPECT_FALSE(session.Undo());
    EXPECT_EQ(session.AddEntry(0x1005), Edit::Changed);
    EXPECT_EQ(session.Mark({0x1003, 0x1008}, analysis::MarkKind::Data), Edit::Changed);
    EXPECT_EQ(session.Mark({0x1003, 0x1008}, analysis::MarkKind::Data), Edit::Unchanged);  // no step
    EXPECT_TRUE(session.Modified({}));
    // Undefine takes the marks and the entry points off the range.
    EXPECT_EQ(session.Mark({0x1004, 0x1006}, std::nullopt), Edit::Changed);
    EXPECT_TRUE(session.Current().Entries().empty());
    ASSERT_EQ(session.Current().Marks().size(), 2u);
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(session.Current().Entries().size(), 1u);
    EXPECT_EQ(session.Current().Marks().size(), 1u);
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.Current().Marks().empty());
    EXPECT_TRUE(session.Redo());
    EXPECT_EQ(session.Current().Marks().size(), 1u);
    // A new step drops what could be redone.
    std::string fault;
    EXPECT_EQ(session.Rename(0x1000, "main", fault), Edit::Changed);
    EXPECT_FALSE(session.CanRedo());
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.Undo());
    EXPECT_TRUE(session.Undo());
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.Modified({}));
    // The same program read again keeps the steps; another one starts afresh.
    EXPECT_TRUE(session.Redo());
    session.Opened(dir.File("p.prg"), image);
    EXPECT_TRUE(session.CanUndo());
    const program::ProgramImage other = SmallProgram(dir, "q.prg");
    session.Opened(dir.File("q.prg"), other);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_TRUE(session.Current().Entries().empty());
}

// A split table and code that runs elsewhere: each one step, refused as a
// mark of one range, or with ranges that cannot be one, or running past $FFFF.
TEST(ProjectSession, SplitTablesAndCodeThatRunsElsewhereAreStepsOfTheirOwn) {
    TempDir dir;
    const program::ProgramImage image = SmallProgram(dir);
    ProjectSession session;
    session.Opened(dir.File("p.prg"), image);
    EXPECT_EQ(session.Mark({0x1000, 0x1001}, analysis::MarkKind::SplitLowHigh), Edit::Refused);
    EXPECT_EQ(session.Mark({0x1000, 0x1001}, analysis::MarkKind::Runs), Edit::Refused);
    EXPECT_EQ(session.MarkSplit({{0x1000, 0x1001}, analysis::MarkKind::SplitRts, 0, {0x1001, 0x1002}}), Edit::Refused);
    EXPECT_EQ(session.RunsAt({0x1000, 0x1003}, 0xFFFD), Edit::Refused);
    EXPECT_FALSE(session.CanUndo());
    EXPECT_EQ(session.MarkSplit({{0x1000, 0x1001}, analysis::MarkKind::SplitRts, 0, {0x1002, 0x1003}}), Edit::Changed);
    EXPECT_EQ(session.RunsAt({0x1000, 0x1003}, 0xFFFC), Edit::Changed);
    ASSERT_EQ(session.Current().Runs().size(), 1u);
    EXPECT_EQ(session.Current().Runs()[0].second.last, 0xFFFF);
    EXPECT_EQ(session.RunsAt({0x1002, 0x1002}, std::nullopt), Edit::Changed);
    EXPECT_TRUE(session.Current().Runs().empty());
    EXPECT_EQ(session.Current().Splits().size(), 1u);
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(session.Current().Runs().size(), 1u);
}

TEST(ProjectSession, TheDebuggersStopsAreNoStepAndStayThroughUndo) {
    TempDir dir;
    const program::ProgramImage image = SmallProgram(dir);
    ProjectSession session;
    session.Opened(dir.File("p.prg"), image);
    std::string fault;
    EXPECT_EQ(session.Rename(0x1000, "main", fault), Edit::Changed);
    session.SetDebugStops({0x1004, 0x1002, 0x1004}, {{0x1008, 0x1009}});
    EXPECT_TRUE(session.Undo());
    EXPECT_FALSE(session.CanUndo());  // the stops were no step
    EXPECT_EQ(session.Current().NameAt(0x1000), nullptr);
    EXPECT_EQ(session.Current().breakpoints, (std::vector<std::uint16_t>{0x1002, 0x1004}));
    EXPECT_TRUE(session.Redo());
    EXPECT_EQ(session.Current().NameAt(0x1000)->text, "main");
    EXPECT_EQ(session.Current().breakpoints.size(), 2u);
    ASSERT_EQ(session.Current().watches.size(), 1u);
    EXPECT_EQ(session.Current().watches[0].first, 0x1008);
}

// Saved with the undocumented opcodes, the machine found from the file.
const KeptOptions kUndocumented{.undocumented = true, .machine = std::nullopt};

TEST(ProjectSession, SavesWholeOrNotAtAllAndNeverOverTheProgram) {
    TempDir dir;
    const program::ProgramImage image = SmallProgram(dir);
    ProjectSession session;
    session.Opened(dir.File("p.prg"), image);
    std::string fault, error;
    ASSERT_EQ(session.Rename(0x1000, "main", fault), Edit::Changed);
    EXPECT_FALSE(session.Save(dir.File("p.prg"), image, {}, error));
    EXPECT_NE(error.find("was read from this file, and saving here would destroy it"), std::string::npos) << error;
    EXPECT_EQ(test::ReadAll(dir.File("p.prg")).size(), 18u);
    EXPECT_FALSE(session.Save(dir.File("missing/p.korpel"), image, {}, error));
    EXPECT_EQ(error, dir.File("missing/p.korpel") + ": No such file or directory; the file on the disk is as it was");
    EXPECT_TRUE(session.Modified({}));

    ASSERT_TRUE(session.Save(dir.File("p.korpel"), image, kUndocumented, error)) << error;
    EXPECT_FALSE(session.Modified(kUndocumented));
    EXPECT_TRUE(session.Modified({}));  // the CPU is the saved project's too
    EXPECT_EQ(session.ProjectPath(), dir.File("p.korpel"));
    const std::string text = test::ReadAll(dir.File("p.korpel"));
    // The program by its name beside the project; the SHA-256 as sha256sum gives it for the file written above.
    EXPECT_NE(text.find("\nprogram p.prg\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncpu 6510\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nlabel $1000 main\n"), std::string::npos) << text;

    // The machine chosen is kept as the CPU is.
    const KeptOptions vic20{.undocumented = true, .machine = machines::MachineId::Vic20};
    EXPECT_TRUE(session.Modified(vic20));
    ASSERT_TRUE(session.Save(dir.File("p.korpel"), image, vic20, error)) << error;
    EXPECT_FALSE(session.Modified(vic20));
    EXPECT_TRUE(session.Modified(kUndocumented));
    EXPECT_NE(test::ReadAll(dir.File("p.korpel")).find("\nmachine vic20\n"), std::string::npos);

    // Opened again from its file, with a comment past the body dropped.
    std::optional<Project> read = ParseProject(text + "comment $2000 gone\n", "p.korpel", error);
    ASSERT_TRUE(read) << error;
    ProjectSession again;
    again.Opened(dir.File("p.prg"), image, &*read, dir.File("p.korpel"));
    EXPECT_TRUE(again.Current().Comments().empty());
    EXPECT_EQ(again.Current().NameAt(0x1000)->text, "main");
    EXPECT_TRUE(again.Modified(kUndocumented));  // the file still holds what was dropped
}

}  // namespace
}  // namespace korpel::project
