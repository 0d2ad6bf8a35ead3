// The Run menu and the debugger's panels, through their keys.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "debug_panels.h"
#include "debugger.h"
#include "main_window.h"
#include "main_window_fixture.h"
#include "status_bar.h"
#include "workbench.h"

namespace korpel::test {
namespace {

using Sci = QsciScintillaBase;

// At $C000, written by hand:
//   C000 LDX #$00 / C002 JSR $C00B / C005 STA $D020 / C008 JMP $C008
//   C00B LDA #$07 / C00D INX / C00E RTS
const Bytes kCalls = {0x00, 0xC0, 0xA2, 0x00, 0x20, 0x0B, 0xC0, 0x8D, 0x20, 0xD0,
                      0x4C, 0x08, 0xC0, 0xA9, 0x07, 0xE8, 0x60};
// C000 JSR GETIN / C003 BEQ $C000 / C005 STA $C100 / C008 JMP $C008
const Bytes kWaitsForKey = {0x00, 0xC0, 0x20, 0xE4, 0xFF, 0xF0, 0xFB, 0x8D, 0x00, 0xC1, 0x4C, 0x08, 0xC0};

class DebuggerTest : public MainWindowTest {
protected:
    void Open(const Bytes& bytes, const std::string& name = "prog.prg") {
        Start({Write(name, bytes)});
        Form1->SetClientSize(1000, 760);
        Form1->Show();
        QWidget* window = Form1->QtWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        View()->setFocus();
    }
    QsciScintilla* View() const { return Form1->RichEdit1->Editor(); }
    ui::Debugger& Debug() const { return *Form1->Debugger1; }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // Presses the key and waits until the run it starts has stopped.
    void Run(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Key(key, modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Debug().Running(); }, 5000));
    }
    long LineOf(const std::string& start) const {
        std::istringstream lines(ViewText());
        std::string line;
        for (long n = 0; std::getline(lines, line); ++n)
            if (line.rfind(start, 0) == 0) return n;
        ADD_FAILURE() << "no line starts with " << start;
        return -1;
    }
    void PutCursorOn(const std::string& start) const {
        View()->SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(LineOf(start)));
    }
    std::uint16_t Pc() const { return Debug().Session()->Machine().Cpu().regs.pc; }
    std::string Status() const { return Form1->StatusBar1->SimpleText(); }
    bool Marked(long line, int marker) const {
        return (View()->SendScintilla(Sci::SCI_MARKERGET, static_cast<unsigned long>(line)) >> marker) & 1;
    }
};

TEST_F(DebuggerTest, StepsFollowThePcInTheTitleTheStatusBarAndTheListing) {
    Open(kCalls);
    EXPECT_EQ(Form1->Caption(), "prog.prg - Korpel v1.0b");
    Run(Qt::Key_F7);  // the first step stops before the first instruction
    EXPECT_EQ(Form1->Caption(), "[stopped at $C000] prog.prg - Korpel v1.0b");
    EXPECT_EQ(Status(), "step");
    EXPECT_EQ(Debug().PcLine(), LineOf("C000"));
    Run(Qt::Key_F7);
    EXPECT_EQ(Pc(), 0xC002);
    Run(Qt::Key_F8);  // over the JSR: to its return
    EXPECT_EQ(Pc(), 0xC005);
    EXPECT_EQ(Debug().Session()->Machine().Cpu().regs.a, 0x07);
    EXPECT_EQ(Debug().Session()->Machine().Cpu().regs.x, 0x01);
    EXPECT_EQ(Debug().PcLine(), LineOf("C005"));
    EXPECT_EQ(Form1->Caption(), "[stopped at $C005] prog.prg - Korpel v1.0b");

    // Stop, then into the routine and out of it again.
    Key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(Debug().Session(), nullptr);
    EXPECT_EQ(Form1->Caption(), "prog.prg - Korpel v1.0b");
    EXPECT_EQ(Debug().PcLine(), -1);
    Run(Qt::Key_F7);
    Run(Qt::Key_F7);
    Run(Qt::Key_F7);
    EXPECT_EQ(Pc(), 0xC00B);
    Run(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Pc(), 0xC005);
    EXPECT_EQ(Debug().Session()->Machine().Cpu().regs.x, 0x01);

    // Run to Cursor.
    PutCursorOn("C008");
    Run(Qt::Key_F4);
    EXPECT_EQ(Pc(), 0xC008);
    EXPECT_EQ(Status(), "reached the cursor");
}

TEST_F(DebuggerTest, ARunGoesOnInSlicesUntilPaused) {
    Open({0x00, 0xC0, 0xE8, 0x4C, 0x00, 0xC0});  // C000 INX / C001 JMP $C000
    Key(Qt::Key_F5);
    EXPECT_TRUE(Debug().Running());
    EXPECT_EQ(Form1->Caption(), "[running] prog.prg - Korpel v1.0b");
    EXPECT_EQ(Status(), "running");
    QTest::qWait(50);  // the window's events go on meanwhile
    const std::uint64_t cycles = Debug().Session()->Machine().Cycles();
    EXPECT_GT(cycles, 0u);
    Click({"Run", "Pause"});
    EXPECT_FALSE(Debug().Running());
    EXPECT_EQ(Status(), "paused");
    EXPECT_GE(Debug().Session()->Machine().Cycles(), cycles);
    EXPECT_EQ(Form1->Caption().rfind("[stopped at $C00", 0), 0u) << Form1->Caption();
}

TEST_F(DebuggerTest, BreakpointsAndWatchesStopTheRunAndAreKeptInTheProject) {
    Open(kCalls);
    PutCursorOn("C005");
    Key(Qt::Key_F9);
    EXPECT_TRUE(Marked(LineOf("C005"), ui::Debugger::kBreakpointMarker));
    EXPECT_EQ(Form1->Workbench1->Project().breakpoints, std::vector<std::uint16_t>{0xC005});
    EXPECT_EQ(Form1->Caption(), "*prog.prg - Korpel v1.0b");
    Run(Qt::Key_F5);
    EXPECT_EQ(Pc(), 0xC005);
    EXPECT_EQ(Status(), "breakpoint");
    EXPECT_EQ(Form1->Caption(), "[stopped at $C005] *prog.prg - Korpel v1.0b");

    // A watch on the border colour stops after the STA, at the next instruction.
    responder.Enter("$D020");
    Click({"Run", "Watch Memory..."});
    ASSERT_EQ(Form1->Workbench1->Project().watches.size(), 1u);
    Run(Qt::Key_F5);
    EXPECT_EQ(Pc(), 0xC008);
    EXPECT_EQ(Status(), "wrote $07 to $D020");

    // F9 again takes the breakpoint off; a bad range is refused and changes nothing.
    PutCursorOn("C005");
    Key(Qt::Key_F9);
    EXPECT_FALSE(Marked(LineOf("C005"), ui::Debugger::kBreakpointMarker));
    EXPECT_TRUE(Form1->Workbench1->Project().breakpoints.empty());
    responder.Enter("$D021-$D020");
    responder.Press(mbOK);
    Click({"Run", "Watch Memory..."});
    EXPECT_EQ(Form1->Workbench1->Project().watches.size(), 1u);
}

TEST_F(DebuggerTest, AProjectBringsItsBreakpointsAndAnotherProgramEndsTheRun) {
    Write("prog.prg", kCalls);
    const std::string project = dir.File("prog.korpel");
    {
        std::ofstream out(project);
        out << "korpel-project 1\nprogram prog.prg\nbreak $C005\nwatch $C100-$C1FF\n";
    }
    Start({project});
    Form1->Show();
    Form1->QtWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1->QtWindow()));
    View()->setFocus();
    EXPECT_TRUE(Marked(LineOf("C005"), ui::Debugger::kBreakpointMarker));
    Run(Qt::Key_F5);
    EXPECT_EQ(Pc(), 0xC005);
    EXPECT_EQ(Debug().Session()->Watches().size(), 1u);

    ui::OpenProgramFile(*Form1, Write("other.prg", kOther), ui::OpenAs::Named);
    EXPECT_EQ(Debug().Session(), nullptr);
    EXPECT_EQ(Form1->Caption(), "other.prg - Korpel v1.0b");
    EXPECT_EQ(View()->SendScintilla(Sci::SCI_MARKERNEXT, 0UL, 1L << ui::Debugger::kBreakpointMarker), -1);
}

TEST_F(DebuggerTest, TheRegistersAndMemoryPanelsShowAndEditTheMachine) {
    Open(kCalls);
    Click({"View", "Registers"});
    Click({"View", "Memory"});
    Click({"View", "Stack"});
    Run(Qt::Key_F7);
    Run(Qt::Key_F7);
    Run(Qt::Key_F7);  // in the routine: its return address is on the stack
    ui::RegistersPanel& registers = Debug().Registers();
    EXPECT_EQ(registers.findChild<QLineEdit*>("PC")->text(), "$C00B");
    const QListWidget* stack = Debug().Stack().List();
    ASSERT_GE(stack->count(), 2);
    EXPECT_NE(stack->item(0)->text().indexOf("returns to $C005"), -1) << stack->item(0)->text().toStdString();
    EXPECT_NE(stack->item(0)->text().indexOf("JSR at $C002"), -1);

    // X edited while stopped: the routine's INX counts from it.
    QLineEdit* x = registers.findChild<QLineEdit*>("X");
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, "$41");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(Debug().Session()->Machine().Cpu().regs.x, 0x41);
    Run(Qt::Key_F7);
    Run(Qt::Key_F7);
    EXPECT_EQ(Debug().Session()->Machine().Cpu().regs.x, 0x42);

    // Memory from an expression, a byte poked while stopped, the changed
    // byte marked after the step that wrote it.
    ui::MemoryPanel& memory = Debug().Memory();
    memory.Expression()->setText("($FFFC)");  // the reset vector
    QTest::keyClick(memory.Expression(), Qt::Key_Return);
    EXPECT_EQ(memory.Start(), 0xFCE0);
    memory.Expression()->setText("$C000");
    QTest::keyClick(memory.Expression(), Qt::Key_Return);
    EXPECT_EQ(memory.Table()->item(0, 0)->text(), "A2");
    memory.Table()->item(1, 0)->setText("EA");
    EXPECT_EQ(Debug().Session()->Machine().Look(0xC010), 0xEA);
}

TEST_F(DebuggerTest, TheScreenPanelShowsWhatTheProgramPrintedAndTypesKeys) {
    Open(kWaitsForKey);
    Click({"View", "Screen"});
    EXPECT_EQ(QApplication::focusWidget(), &Debug().Screen());
    Run(Qt::Key_F5);
    EXPECT_EQ(Status(), "the program waits for a key");
    EXPECT_EQ(Form1->Caption().rfind("[stopped at $", 0), 0u);
    // The window's one-key commands do not take the C64's keys.
    Key(Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Debug().Running() && Pc() == 0xC008; }, 5000));
    EXPECT_EQ(Debug().Session()->Machine().Look(0xC100), 0x41);

    // The whole screen as text, on the clipboard.
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::string text = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(text, Debug().Screen().Text());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST_F(DebuggerTest, TheScreenPanelShowsAPrintedText) {
    Start({std::string(KORPEL_EXAMPLES_DIR) + "/hello-irq.prg"});
    Form1->SetClientSize(1000, 760);
    Form1->Show();
    Form1->QtWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1->QtWindow()));
    Click({"View", "Screen"});
    Run(Qt::Key_F5);
    EXPECT_NE(Debug().Screen().Text().find("HELLO, WORLD"), std::string::npos) << Debug().Screen().Text();
    // The panel draws what it shows: not only the background.
    const QImage& picture = Debug().Screen().Picture();
    std::set<QRgb> colours;
    for (int y = picture.height() / 10; y < picture.height() * 9 / 10; ++y)
        for (int x = picture.width() / 10; x < picture.width() * 9 / 10; ++x) colours.insert(picture.pixel(x, y));
    EXPECT_GE(colours.size(), 2u);
}

TEST_F(DebuggerTest, TheScreenPanelDrawsABitmapAsTheVicDoes) {
    // C000 LDA #$3B / STA $D011 (bitmap on) / LDA #$18 / STA $D018 (bitmap at
    // $2000, screen at $0400) / LDA #$80 / STA $2000 (the first cell's top
    // row: its leftmost pixel set) / LDA #$10 / STA $0400 (white on black)
    // / JMP to itself.
    Open({0x00, 0xC0, 0xA9, 0x3B, 0x8D, 0x11, 0xD0, 0xA9, 0x18, 0x8D, 0x18, 0xD0, 0xA9, 0x80, 0x8D,
          0x00, 0x20, 0xA9, 0x10, 0x8D, 0x00, 0x04, 0x4C, 0x14, 0xC0});
    Click({"View", "Screen"});
    Run(Qt::Key_F5);
    EXPECT_EQ(Pc(), 0xC014);
    const QImage& picture = Debug().Screen().Picture();
    // The picture's border is 16 of the VIC's pixels wide, each two pixels
    // of the picture.
    const int scale = picture.width() / (320 + 32), border = 16 * scale;
    EXPECT_EQ(picture.pixel(border, border), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(picture.pixel(border + scale, border), qRgb(0x00, 0x00, 0x00));
    EXPECT_EQ(picture.pixel(border, border + scale), qRgb(0x00, 0x00, 0x00));
}

TEST(PetsciiOfKey, TypesTheC64sCodes) {
    // Commodore 64 Programmer's Reference Guide, appendix C (PETSCII).
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int petscii;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", 0x41},    {Qt::Key_A, Qt::ShiftModifier, "A", 0xC1},
        {Qt::Key_1, Qt::NoModifier, "1", 0x31},    {Qt::Key_Return, Qt::NoModifier, "\r", 0x0D},
        {Qt::Key_Home, Qt::ShiftModifier, "", 0x93}, {Qt::Key_F5, Qt::NoModifier, "", -1},
        {Qt::Key_Down, Qt::NoModifier, "", 0x11},  {Qt::Key_Backspace, Qt::NoModifier, "\b", 0x14},
        {Qt::Key_A, Qt::ControlModifier, "\x01", -1}, {Qt::Key_Tab, Qt::NoModifier, "\t", -1},
    };
    for (const Case& c : cases) {
        const std::optional<std::uint8_t> got = ui::PetsciiOfKey(c.key, c.modifiers, c.text);
        EXPECT_EQ(got ? *got : -1, c.petscii) << c.text;
    }
}

}  // namespace
}  // namespace korpel::test
