// Working on a program in the window through its keys: the read-only view,
// marks, names, comments, notes, undo and redo, the project file, the title
// and the question before unsaved work is dropped.
#include <QApplication>
#include <QCryptographicHash>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTimer>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "keyboard_shortcuts.h"
#include "listing_navigation.h"
#include "main_window_fixture.h"
#include "project/project_program.h"
#include "workbench.h"

namespace korpel::test {
namespace {

using Sci = QsciScintillaBase;

Bytes HelloIrq() {
    const std::string file = ReadAll(KORPEL_EXAMPLES_DIR "/hello-irq.prg");
    return Bytes(file.begin(), file.end());
}

class Workbench : public MainWindowTest {
protected:
    void Open(const std::vector<std::string>& args) {
        Start(args);
        Form1->Show();
        QWidget* window = Form1->QtWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        View()->setFocus();
    }
    void OpenHello() {
        program = Write("hello.prg", HelloIrq());
        Open({program});
    }

    QsciScintilla* View() const { return Form1->RichEdit1->Editor(); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // Puts the cursor on the first line that starts with `start`.
    void CursorTo(const std::string& start) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long n = 0; std::getline(lines, line); ++n)
            if (line.rfind(start, 0) == 0) {
                View()->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(n));
                return;
            }
        ADD_FAILURE() << "no line starts with " << start;
    }
    bool Shows(const std::string& text) const { return ViewText().find(text) != std::string::npos; }
    std::string Title() const { return Form1->QtWindow()->windowTitle().toStdString(); }

    std::string program;
};

// Every mark of the Edit menu waits for a program, and each has its key
// (the README's table of the Edit menu).
TEST_F(Workbench, TheMarksWaitForAProgramAndHaveTheirKeys) {
    const std::pair<const char*, const char*> marks[] = {
        {"Code", "C"},          {"Data", "D"},
        {"Text", "A"},          {"Screen Codes", "S"},
        {"Address Table", "W"}, {"Sprites", "P"},
        {"Multicolour Sprites", "Shift+P"}, {"Characters", "H"},
        {"Multicolour Characters", "Shift+H"}, {"Entry Point", "E"},
        {"Undefine", "U"},
    };
    auto check = [&](bool enabled) {
        for (const auto& [caption, key] : marks) {
            SCOPED_TRACE(caption);
            QAction* action = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", caption});
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), enabled);
            EXPECT_EQ(action->shortcut().toString().toStdString(), key);
        }
    };
    Open({});
    check(false);
    OpenHello();
    check(true);
}

TEST_F(Workbench, TheViewTakesNoTypingButKeepsItsCursorAndCopy) {
    OpenHello();
    const std::string before = ViewText();
    CursorTo("080D");
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Space}) Key(key);
    EXPECT_EQ(ViewText(), before);
    Key(Qt::Key_Down);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "080F  BD 2D 08       LDA $082D,X    ");
    EXPECT_EQ(Title(), "hello.prg - Korpel v1.0b");
}

// The file's SHA-256 as Qt's own hash computes it: a second way to the
// project's sha256 line, not the one the project writes with.
std::string Sha256Of(const Bytes& file) {
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

TEST_F(Workbench, MarksNamesCommentsAndNotesAreStepsToUndoAndRedo) {
    OpenHello();
    EXPECT_FALSE(Form1->AnalyzeCode1->Checked());
    // A mark switches the analysis on.
    CursorTo("080D");
    Key(Qt::Key_E);
    EXPECT_TRUE(Form1->AnalyzeCode1->Checked());
    // The analysis finds the text by itself.
    EXPECT_TRUE(Shows("L_082D:\n082D  48 45 4C...    !pet \"hello, world\"\n0839  0D 00          !byte $0D,$00"))
        << ViewText();
    // Screen codes over the selected line's bytes: the user's mark wins.
    CursorTo("082D");
    Key(Qt::Key_S);
    EXPECT_TRUE(Shows("082D  48 45 4C...    !scr")) << ViewText();
    EXPECT_FALSE(Shows("!pet")) << ViewText();
    EXPECT_EQ(Title(), "*hello.prg - Korpel v1.0b");

    // The cursor stays on its item; N names it, ; comments it, Insert
    // writes a note above it.
    CursorTo("0827");
    responder.Enter("irq");
    Key(Qt::Key_N);
    responder.Enter("flash the border");
    Key(Qt::Key_Semicolon);
    responder.Enter("The interrupt routine.\n\nIt runs every frame.");
    Key(Qt::Key_Insert);
    EXPECT_TRUE(Shows("; The interrupt routine.\n; It runs every frame.\nirq:\n"
                      "0827  EE 20 D0       INC VIC_BORDER          ; flash the border\n"))
        << ViewText();
    EXPECT_TRUE(Shows("LDA #<irq\n"));
    // The cursor stayed on its item through every change.
    const long cursor = View()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                              static_cast<unsigned long>(View()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
    std::istringstream lines(ViewText());
    std::string line;
    for (long n = 0; n <= cursor; ++n) std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 4), "0827");
    EXPECT_EQ(responder.inputs.at(0).prompt, "Name for $0827 (empty: the automatic one):");
    EXPECT_EQ(responder.inputs.at(0).value, "L_0827");
    EXPECT_TRUE(responder.inputs.at(2).multiLine);

    // A name the assemblers would misread is refused and changes nothing.
    responder.Enter("lda");
    responder.Press(mbOK);
    Key(Qt::Key_N);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].detail, "the name \"lda\" is a mnemonic, register or directive of an assembler");

    // Back step by step, and forward again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Shows("; The interrupt routine."));
    EXPECT_TRUE(Shows("; flash the border"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows("L_0827:\n"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Shows("!scr"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Title(), "hello.prg - Korpel v1.0b");
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Shows("082D  48 45 4C...    !scr"));
    EXPECT_TRUE(Shows("irq:\n"));

    // A new change after an undo drops what could have been redone: the
    // comment and the note undone stay undone.
    EXPECT_FALSE(Shows("; flash the border"));
    EXPECT_TRUE(Form1->Workbench1->Redo1->Enabled());
    CursorTo("0827");
    responder.Enter("border");
    Key(Qt::Key_Semicolon);
    EXPECT_TRUE(Shows("; border\n")) << ViewText();
    EXPECT_FALSE(Form1->Workbench1->Redo1->Enabled());
    Key(Qt::Key_Y, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Shows("; The interrupt routine.")) << ViewText();
    EXPECT_TRUE(Shows("; border\n"));
    // Undone, the new change gives back the name before it.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Shows("; border\n"));
    EXPECT_TRUE(Shows("irq:\n"));
    EXPECT_TRUE(Shows("082D  48 45 4C...    !scr"));

    // Undefine takes the mark off; D and C mark data and code.
    CursorTo("082D");
    Key(Qt::Key_U);
    EXPECT_FALSE(Shows("!scr"));
    EXPECT_TRUE(Shows("!pet \"hello, world\""));
    CursorTo("080D");
    Key(Qt::Key_D);
    EXPECT_TRUE(Shows("080D  A2 00          !byte $A2,$00")) << ViewText();
    Key(Qt::Key_C);
    EXPECT_TRUE(Shows("080D  A2 00          LDX #$00"));
}

// Edit > Mark Range... (R): the selection's range proposed, the kinds in
// the Edit menu's order, one step to undo, the same statement the project
// file holds; what is wrong is said in the box, which stays open.
TEST_F(Workbench, MarkRangeMarksATypedRangeAsOneStep) {
    const std::vector<std::string> kinds = {"Code", "Data", "Text", "Screen Codes", "Address Table", "Sprites",
                                            "Multicolour Sprites", "Characters", "Multicolour Characters",
                                            "Low/High Address Table", "High/Low Address Table", "RTS Table",
                                            "Entry Point", "Undefine"};
    auto row = [&](const std::string& kind) {
        return static_cast<int>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
    };
    OpenHello();
    QAction* item = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", "Mark Range..."});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut().toString().toStdString(), "R");
    CursorTo("082D");
    responder.Fill(TextChoice{"$082D-$0838", row("Screen Codes")});
    Key(Qt::Key_R);
    ASSERT_EQ(responder.textChoices.size(), 1u);
    const TextChoiceRequest& asked = responder.textChoices[0];
    EXPECT_EQ(asked.caption, "Mark Range");
    EXPECT_EQ(asked.rows, kinds);
    EXPECT_EQ(asked.text, "$082D-$082D");  // the line's bytes: PHA
    EXPECT_TRUE(Form1->AnalyzeCode1->Checked());
    EXPECT_TRUE(Shows("082D  48 45 4C...    !scr")) << ViewText();
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\nscreen $082D-$0838\n"), std::string::npos);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Shows("!scr"));
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()).find("screen"), std::string::npos);

    // Labels as Go to takes them; a selection of several lines is proposed
    // whole; the kind chosen last comes first.
    View()->SendScintilla(Sci::SCI_SETSEL, 0UL, 0L);
    CursorTo("080D");
    const long from = View()->SendScintilla(Sci::SCI_GETCURRENTPOS);
    CursorTo("0812");
    View()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(from),
                          View()->SendScintilla(Sci::SCI_GETLINEENDPOSITION,
                                                View()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                                                      View()->SendScintilla(Sci::SCI_GETCURRENTPOS))));
    responder.Fill(TextChoice{"L_082D-$0838", row("Text")});
    Key(Qt::Key_R);
    EXPECT_EQ(responder.textChoices.at(1).text, "$080D-$0813");
    EXPECT_EQ(responder.textChoices.at(1).selected, row("Screen Codes"));
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\ntext $082D-$0838\n"), std::string::npos);

    // Refused: said in the box, nothing changed; then cancelled.
    const std::string before = project::WriteProject(Form1->Workbench1->Project());
    for (const char* wrong : {"$0838-$082D", "$0700-$0810", "$0810-$2000", "nowhere-$0810", ""})
        responder.Fill(TextChoice{wrong, row("Data")});
    responder.Fill(std::nullopt);
    Key(Qt::Key_R);
    EXPECT_EQ(responder.said,
              (std::vector<std::string>{"The range ends at $082D, before its start $0838.",
                                        "$0700 is outside the program ($0801-$083A).",
                                        "$2000 is outside the program ($0801-$083A).",
                                        "\"nowhere\" is no address; type it as $C000, C000 or 0xC000, or a label.",
                                        "Type the range as START-END: $C000-$C0FF, C000-C0FF or labels."}));
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), before);
    EXPECT_EQ(QApplication::focusWidget(), View());

    // Entry Point and Undefine take the range too.
    responder.Fill(TextChoice{"$0839", row("Entry Point")});
    Key(Qt::Key_R);
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\nentry $0839\n"), std::string::npos);
    responder.Fill(TextChoice{"$0820-$083A", row("Undefine")});
    Key(Qt::Key_R);
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()).find("entry"), std::string::npos);
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()).find("text"), std::string::npos);

    // The split tables take the second range, for their rows only; what is
    // wrong with it is said; one step to undo.
    const std::string unsplit = project::WriteProject(Form1->Workbench1->Project());
    responder.Fill(TextChoice{"$0830-$0831", row("RTS Table"), "$0832-$0834"});
    responder.Fill(TextChoice{"$0830-$0831", row("RTS Table"), "$0831-$0832"});
    responder.Fill(TextChoice{"$0830-$0831", row("RTS Table"), "$0832-$0900"});
    responder.Fill(TextChoice{"$0830-$0831", row("High/Low Address Table"), "$0838-$0839"});
    Key(Qt::Key_R);
    const TextChoiceRequest& split = responder.textChoices.back();
    EXPECT_EQ(split.secondRows, (std::vector<int>{row("Low/High Address Table"), row("High/Low Address Table"), row("RTS Table")}));
    EXPECT_EQ(std::vector<std::string>(responder.said.end() - 3, responder.said.end()),
              (std::vector<std::string>{"The ranges $0830-$0831 and $0832-$0834 differ in length (2 and 3 bytes).",
                                        "The ranges $0830-$0831 and $0831-$0832 overlap.",
                                        "Second range: $0900 is outside the program ($0801-$083A)."}));
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\nsplit-hl $0830-$0831 $0838-$0839\n"), std::string::npos);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), unsplit);
    // A plain kind leaves the second line alone.
    responder.Fill(TextChoice{"$0830-$0831", row("Data"), "nonsense"});
    Key(Qt::Key_R);
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\ndata $0830-$0831\n"), std::string::npos);
}

// Edit > Runs At...: the selection's range proposed, the run address in the
// line under it; listed where it runs, one step to undo; what is wrong is
// said in the box; the second row takes it back where it is loaded.
TEST_F(Workbench, RunsAtListsARangeWhereItRuns) {
    OpenHello();
    QAction* item = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", "Runs At..."});
    ASSERT_NE(item, nullptr);
    CursorTo("0827");
    const std::string before = project::WriteProject(Form1->Workbench1->Project());
    responder.Fill(TextChoice{"$0827-$082C", 0, ""});
    responder.Fill(TextChoice{"$0827-$082C", 0, "$FFFC"});
    responder.Fill(TextChoice{"$0827-$082C", 0, "$C000"});
    item->trigger();
    ASSERT_EQ(responder.textChoices.size(), 1u);
    const TextChoiceRequest& asked = responder.textChoices[0];
    EXPECT_EQ(asked.caption, "Runs At");
    EXPECT_EQ(asked.text, "$0827-$0829");  // the line's bytes: INC $D020
    EXPECT_EQ(asked.secondRows, std::vector<int>{0});
    EXPECT_EQ(responder.said, (std::vector<std::string>{"Type the address the range runs at: $C000, C000 or 0xC000, or a label.",
                                                        "At $FFFC the range would run past $FFFF."}));
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\nruns $0827-$082C $C000\n"), std::string::npos);
    EXPECT_TRUE(Shows("!pseudopc $C000 {\nL_C000:\nC000  EE 20 D0       INC ")) << ViewText();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), before);
    EXPECT_FALSE(Shows("!pseudopc"));
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Shows("!pseudopc $C000 {"));
    // Asked again inside it, its run address is proposed; the second row
    // takes it away.
    CursorTo("C000");
    responder.Fill(TextChoice{"$0828", 1, ""});
    item->trigger();
    EXPECT_EQ(responder.textChoices.back().secondText, "$C000");
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), before);
}

// After Go to an address inside a line, the commands start there: a comment,
// a note or a mark inside a data line splits it; a comment or a note inside
// an instruction is refused, naming the instruction.
TEST_F(Workbench, GoToInsideALineAndTheCommandsStartThere) {
    OpenHello();
    CursorTo("080D");
    Key(Qt::Key_E);
    auto goTo = [&](const char* address) {
        responder.Enter(address);
        Key(Qt::Key_G, Qt::ControlModifier);
    };
    const std::string before = project::WriteProject(Form1->Workbench1->Project());
    goTo("$0815");
    responder.Press(mbOK);
    Key(Qt::Key_Semicolon);
    goTo("$0816");
    responder.Press(mbOK);
    Key(Qt::Key_Insert);
    ASSERT_EQ(responder.messages.size(), 2u);
    EXPECT_EQ(responder.messages[0].detail, "$0815 lies inside JSR $FFD2 at $0814");
    EXPECT_EQ(responder.messages[1].detail, "$0816 lies inside JSR $FFD2 at $0814");
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), before);

    goTo("$0830");
    responder.Enter("the comma");
    Key(Qt::Key_Semicolon);
    EXPECT_TRUE(Shows("082D  48 45 4C       !byte $48,$45,$4C       ; HEL\n"
                      "0830  4C 4F 2C...    !pet \"lo, world\"        ; the comma\n"))
        << ViewText();
    goTo("$083A");
    Key(Qt::Key_W);
    EXPECT_TRUE(Shows("0839  0D             !byte $0D\n083A  00             !byte $00")) << ViewText();
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("\nwords $083A-$083A\n"), std::string::npos);
    // Off the line, the item's own start again.
    CursorTo("0839");
    responder.Enter("cr");
    Key(Qt::Key_N);
    EXPECT_EQ(responder.inputs.back().prompt, "Name for $0839 (empty: the automatic one):");
}

TEST_F(Workbench, AProjectIsSavedOpenedAtStartAndAskedForBeforeItIsDropped) {
    OpenHello();
    CursorTo("0827");
    responder.Enter("irq");
    Key(Qt::Key_N);
    CursorTo("0839");
    Key(Qt::Key_W);
    const std::string project = dir.File("hello.korpel");
    const Bytes file = HelloIrq();
    responder.Choose(project);
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(responder.fileDialogs.size(), 1u);
    EXPECT_EQ(responder.fileDialogs[0].fileName, project);
    EXPECT_EQ(responder.fileDialogs[0].filter, "Korpel projects (*.korpel)|*.korpel");
    EXPECT_EQ(ReadAll(project), "korpel-project 1\n"
                                "program hello.prg\n"
                                "sha256 " + Sha256Of(file) + "\n"
                                "words $0839-$083A\n"
                                "label $0827 irq\n");
    EXPECT_EQ(Title(), "hello.prg - Korpel v1.0b");

    // A save that fails says so and leaves the project unsaved.
    CursorTo("0827");
    responder.Enter("irq_2");
    Key(Qt::Key_N);
    responder.Choose(dir.File("no/such/folder/hello.korpel"));
    responder.Press(mbOK);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Failed to Save the Project!");
    EXPECT_NE(responder.messages[0].detail.find("no/such/folder/hello.korpel: No such file or directory"), std::string::npos)
        << responder.messages[0].detail;
    EXPECT_EQ(Title(), "*hello.prg - Korpel v1.0b");
    responder.messages.clear();
    Key(Qt::Key_Z, Qt::ControlModifier);

    // Save Project As never writes over the program.
    CursorTo("082D");
    Key(Qt::Key_S);
    responder.Choose(program);
    responder.Press(mbYes);  // replace it, says the person
    responder.Press(mbOK);   // the refusal
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ReadAll(program), std::string(file.begin(), file.end()));
    ASSERT_EQ(responder.messages.size(), 2u);
    responder.messages.clear();
    Key(Qt::Key_Z, Qt::ControlModifier);

    // Unsaved work: the close box asks to save instead of "Really Quit?".
    CursorTo("082D");
    Key(Qt::Key_S);
    EXPECT_EQ(Title(), "*hello.prg - Korpel v1.0b");
    responder.Press(mbCancel);
    EXPECT_FALSE(Form1->QtWindow()->close());
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Save changes to hello.korpel?");
    EXPECT_EQ(responder.messages[0].buttons, (TMsgDlgButtons{mbSave, mbDiscard, mbCancel}));
    responder.Press(mbSave);
    EXPECT_TRUE(Form1->QtWindow()->close());
    EXPECT_NE(ReadAll(project).find("screen $082D-$0838\n"), std::string::npos) << ReadAll(project);

    // Started with the project: its program, marks and names.
    app.reset();
    ResetUnitState();
    Open({project});
    EXPECT_TRUE(Shows("irq:\n"));
    EXPECT_TRUE(Shows("!scr"));
    EXPECT_TRUE(Shows("!word"));
    EXPECT_EQ(Title(), "hello.prg - Korpel v1.0b");
    // Open Recent holds the project, to open it again.
    const QList<QAction*> recent =
        FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"File", "Open Recent"})->menu()->actions();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_NE(recent[0]->text().toStdString().find("hello.korpel"), std::string::npos);
    // Nothing unsaved: the specified question stays.
    responder.Press(mbOK);
    EXPECT_TRUE(Form1->QtWindow()->close());
    EXPECT_EQ(responder.messages.back().text, "Really Quit?");
}

TEST_F(Workbench, ABadProjectIsSaidAndShowsNothing) {
    Write("hello.prg", HelloIrq());
    const std::string project = dir.File("hello.korpel");
    std::ofstream(project) << "korpel-project 1\nprogram hello.prg\nfrobnicate\n";
    responder.Press(mbOK);
    Open({project});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].detail, project + ":3: unknown statement \"frobnicate\"");
    EXPECT_EQ(ViewText(), kBanner);
    EXPECT_EQ(Title(), "Korpel v1.0b");
}

// A project's comment inside an instruction is said when it opens, naming
// its line; the listing shows it with the instruction.
TEST_F(Workbench, AProjectsCommentInsideAnInstructionIsAWarning) {
    Write("hello.prg", HelloIrq());
    const std::string project = dir.File("hello.korpel");
    std::ofstream(project) << "korpel-project 1\nprogram hello.prg\ncomment $0815 print it\nnote $0814 print\n";
    responder.Press(mbOK);
    Open({project});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "A Comment Lies Inside an Instruction");
    EXPECT_EQ(responder.messages[0].detail, project + ":3: the comment at $0815 lies inside JSR $FFD2 at $0814");
    EXPECT_TRUE(Shows("; print\n0814  20 D2 FF       JSR CHROUT              ; print it\n")) << ViewText();
}

TEST_F(Workbench, ImportLabelsTakesTheNamesOfALabelFileAsOneStep) {
    OpenHello();
    const std::string labels = dir.File("hello.lbl");
    std::ofstream(labels) << "al C:0827 .irq\nal C:082d .message\n";
    responder.Choose(labels);
    Click({"File", "Import Labels..."});
    EXPECT_TRUE(Shows("irq:\n"));
    EXPECT_TRUE(Shows("LDA message,X"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Shows("irq:"));

    std::ofstream(labels) << "al C:0827 .irq\nbreak here\n";
    responder.Choose(labels);
    responder.Press(mbOK);
    Click({"File", "Import Labels..."});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].detail, labels + ":2: not a VICE label line (\"al C:c00e .name\")");
    EXPECT_FALSE(Shows("irq:"));
}

TEST_F(Workbench, LabelsListsEveryNameAndGoesToTheOneChosen) {
    OpenHello();
    Key(Qt::Key_L, Qt::ControlModifier);  // the plain listing has none
    EXPECT_TRUE(responder.listChoices.empty());
    Form1->AnalyzeCode1->QtAction()->trigger();
    responder.Pick(3);
    Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(responder.listChoices.size(), 1u);
    EXPECT_TRUE(responder.listChoices[0].filtered);
    EXPECT_EQ(responder.listChoices[0].rows,
              (std::vector<std::string>{"$0314  CINV", "$080F  L_080F", "$081A  L_081A", "$0827  L_0827", "$082D  L_082D",
                                        "$D020  VIC_BORDER", "$EA31  KEY", "$FFD2  CHROUT"}));
    const long line = View()->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                            static_cast<unsigned long>(View()->SendScintilla(Sci::SCI_GETCURRENTPOS)));
    std::istringstream lines(ViewText());
    std::string text;
    for (long n = 0; n <= line; ++n) std::getline(lines, text);
    EXPECT_EQ(text.substr(0, 4), "0827");
}

TEST_F(Workbench, TheContextMenuHoldsTheCommandsWithFollowAndFindReferences) {
    OpenHello();
    EXPECT_EQ(View()->contextMenuPolicy(), Qt::CustomContextMenu);
    const std::unique_ptr<QMenu> menu = Form1->Workbench1->ContextMenu(View());
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts.push_back(action->text().remove(QLatin1Char('&')).toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Follow", "Find References", "Undo", "Redo", "Copy", "Rename...",
                                               "Comment...", "Note...", "Mark Range...", "Runs At...", "Code", "Data", "Text", "Screen Codes",
                                               "Address Table", "Sprites", "Multicolour Sprites", "Characters",
                                               "Multicolour Characters", "Entry Point", "Undefine", "Operand Format"}));
}

TEST_F(Workbench, TheWindowKeepsItsSizePlaceAndOptionsForTheNextRun) {
    OpenHello();
    Form1->ShowAddresses1->QtAction()->trigger();
    Form1->AnalyzeCode1->QtAction()->trigger();
    Form1->None1->QtAction()->trigger();
    Form1->QtWindow()->move(300, 200);
    Form1->QtWindow()->resize(440, 300);
    responder.Press(mbOK);
    ASSERT_TRUE(Form1->QtWindow()->close());
    app.reset();
    ResetUnitState();

    Open({program});
    EXPECT_EQ(Form1->QtWindow()->size(), QSize(440, 300));
    EXPECT_EQ(Form1->QtWindow()->pos(), QPoint(300, 200));
    EXPECT_FALSE(Form1->ShowAddresses1->Checked());
    EXPECT_TRUE(Form1->AnalyzeCode1->Checked());
    EXPECT_TRUE(Form1->None1->Checked());
    // Analysed, without addresses, without device comments.
    EXPECT_TRUE(Shows("0B 08 0A 00    !byte $0B,$08,$0A,$00   ; 10 SYS2061\n")) << ViewText();
    EXPECT_FALSE(Shows("0801 "));
    EXPECT_FALSE(Shows("; VIC Screen border colour."));
}

// Options > Keyboard Shortcuts...: every command of the menus listed with
// its key; a key taken is said and not given; OK puts the keys on the
// commands, and the next run has them; Default gives the key back.
TEST_F(Workbench, KeyboardShortcutsAreChangedKeptAndRestored) {
    OpenHello();
    ASSERT_NE(FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Options", "Keyboard Shortcuts..."}), nullptr);
    QAction* rename = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", "Rename..."});
    QAction* comment = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", "Comment..."});
    ASSERT_TRUE(rename && comment);
    auto rowOf = [](QTreeWidget& list, const QString& path) {
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0) == path) return list.topLevelItem(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    auto type = [](QKeySequenceEdit& edit, const QKeySequence& key) {
        edit.setKeySequence(key);
        emit edit.editingFinished();
    };
    {
        std::unique_ptr<QDialog> dialog = BuildShortcutsDialog(*Form1->MainMenu1->QtMenuBar());
        auto* list = dialog->findChild<QTreeWidget*>();
        auto* edit = dialog->findChild<QKeySequenceEdit*>();
        ASSERT_TRUE(list && edit);
        QTreeWidgetItem* row = rowOf(*list, "Edit > Comment...");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(1), ";");
        EXPECT_NE(rowOf(*list, "Options > Keyboard Shortcuts..."), nullptr);
        EXPECT_NE(rowOf(*list, "Edit > Mark Range..."), nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i)  // the files of Open Recent come and go
            EXPECT_FALSE(list->topLevelItem(i)->text(0).startsWith("File > Open Recent")) << list->topLevelItem(i)->text(0).toStdString();
        list->setCurrentItem(row);
        type(*edit, QKeySequence(Qt::Key_N));  // Rename's
        bool told = false;
        for (QLabel* label : dialog->findChildren<QLabel*>()) told = told || label->text() == "N is taken by \"Edit > Rename...\".";
        EXPECT_TRUE(told);
        EXPECT_EQ(row->text(1), ";");
        type(*edit, QKeySequence(Qt::SHIFT | Qt::Key_K));
        EXPECT_EQ(row->text(1), "Shift+K");
        // Rename without a key, then the dialog's OK.
        list->setCurrentItem(rowOf(*list, "Edit > Rename..."));
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "&None") button->click();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(comment->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_K));
    EXPECT_TRUE(rename->shortcut().isEmpty());
    const std::string before = project::WriteProject(Form1->Workbench1->Project());
    CursorTo("080D");
    Key(Qt::Key_N);  // no longer Rename
    Key(Qt::Key_Semicolon);  // no longer Comment
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), before);
    responder.Enter("go");
    Key(Qt::Key_K, Qt::ShiftModifier);
    EXPECT_NE(project::WriteProject(Form1->Workbench1->Project()).find("comment $080D go"), std::string::npos);

    // The next run has them.
    responder.Press(mbDiscard);
    ASSERT_TRUE(Form1->QtWindow()->close());
    app.reset();
    ResetUnitState();
    Open({program});
    comment = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", "Comment..."});
    rename = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Edit", "Rename..."});
    EXPECT_EQ(comment->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_K));
    EXPECT_TRUE(rename->shortcut().isEmpty());
    // Default gives Comment its key back, kept no more.
    std::unique_ptr<QDialog> dialog = BuildShortcutsDialog(*Form1->MainMenu1->QtMenuBar());
    auto* list = dialog->findChild<QTreeWidget*>();
    list->setCurrentItem(rowOf(*list, "Edit > Comment..."));
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "&Default") button->click();
    EXPECT_EQ(rowOf(*list, "Edit > Comment...")->text(1), ";");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(comment->shortcut(), QKeySequence(Qt::Key_Semicolon));
}

}  // namespace
}  // namespace korpel::test
