// The main window as it opens: caption, place, size, menus, view and icon.
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "form_window.h"
#include "korpel_icon.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

class WindowSettings : public MainWindowTest {
protected:
    // Starts the window, shown and active, and hands back the view, which
    // must have the keyboard focus.
    void StartActive(QWidget*& view) {
        Start();
        Form1->Show();
        QWidget* window = Form1->QtWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        view = Form1->RichEdit1->QtWidget();
        ASSERT_EQ(QApplication::focusWidget(), view);
    }
};

TEST_F(WindowSettings, TheWindowOpensWithItsCaptionPlaceAndSize) {
    Start();
    Form1->Show();
    QWidget* window = Form1->QtWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Korpel v1.0b");
    EXPECT_EQ(window->pos(), QPoint(242, 144));
    EXPECT_EQ(Form1->ClientArea()->size(), QSize(417, 249));

    // The view keeps its distances to the client edges as the window grows;
    // the status bar runs along the bottom.
    QWidget* view = Form1->RichEdit1->QtWidget();
    QWidget* status = Form1->StatusBar1->QtWidget();
    EXPECT_EQ(view->geometry(), QRect(5, 0, 406, 221));
    EXPECT_EQ(status->geometry(), QRect(0, 230, 417, 19));
    window->resize(window->width() + 100, window->height() + 50);
    EXPECT_EQ(view->geometry(), QRect(5, 0, 506, 271));
    EXPECT_EQ(status->geometry(), QRect(0, 280, 517, 19));
    EXPECT_TRUE(qobject_cast<QStatusBar*>(status)->currentMessage().isEmpty());
    EXPECT_EQ(Form1->StatusBar1->SimpleText(), "");

    EXPECT_EQ(window->focusWidget(), view);
}

TEST_F(WindowSettings, TheMenusHoldTheirItemsWithAccessKeysAndStartStates) {
    Start();
    struct Item {
        std::vector<std::string> path;
        const char* shown;
        bool enabled;
        bool checked;
    };
    const Item items[] = {
        {{"File"}, "&File", true, false},
        {{"File", "Open..."}, "&Open...", true, false},
        {{"File", "Save As..."}, "&Save As...", false, false},
        {{"File", "Export Source..."}, "E&xport Source...", false, false},
        {{"File", "Export HTML..."}, "Export &HTML...", false, false},
        {{"File", "Unpack"}, "&Unpack", false, false},
        {{"File", "Save Unpacked Program As..."}, "Save Unpac&ked Program As...", false, false},
        {{"File", "Exit"}, "&Exit", true, false},
        {{"Options"}, "&Options", true, false},
        {{"Options", "Show Addresses"}, "&Show Addresses", true, true},
        {{"Options", "Show Raw Bytes"}, "Show &Raw Bytes", true, true},
        {{"Options", "Device Comments"}, "&Device Comments", true, false},
        {{"Options", "Device Comments", "Commodore 64"}, "&Commodore 64", true, true},
        {{"Options", "Device Comments", "Off"}, "&Off", true, false},
        {{"Options", "Trace by Running"}, "&Trace by Running", true, false},
        {{"Help"}, "&Help", true, false},
        {{"Help", "About..."}, "&About...", true, false},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.path.back());
        QAction* action = FindMenuAction(Form1->MainMenu1->QtMenuBar(), item.path);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), item.shown);
        EXPECT_EQ(action->isEnabled(), item.enabled);
        EXPECT_EQ(action->isChecked(), item.checked);
    }
    // The File menu's own items keep their order; Open Recent and Reload
    // come after Open..., the project's commands after Export Source...;
    // the Edit menu after File, the View and Search menus between Options and Help, then Run.
    auto texts = [](const QList<QAction*>& actions) {
        std::vector<std::string> shown;
        for (QAction* action : actions) shown.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return shown;
    };
    const QList<QAction*> file = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"File"})->menu()->actions();
    EXPECT_EQ(texts(file), (std::vector<std::string>{"&Open...", "Open Ra&w Binary...", "Open &Recent", "Re&load",
                                                          "&Save As...", "E&xport Source...", "Export &HTML...",
                                                          "Save &Project",
                                                          "Save Project &As...", "&Import Labels...", "&Unpack",
                                                          "Save Unpac&ked Program As...", "-", "&Exit"}));
    EXPECT_EQ(texts(Form1->MainMenu1->QtMenuBar()->actions()),
              (std::vector<std::string>{"&File", "&Edit", "&Options", "&View", "&Search", "&Run", "&Help"}));
    const QList<QAction*> view = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"View"})->menu()->actions();
    EXPECT_EQ(texts(view), (std::vector<std::string>{"&Graphics", "&Program Map", "&Flow Arrows", "&Hex Dump", "-",
                                                     "&Registers", "&Memory", "&Stack", "S&creen"}));
    const QList<QAction*> run = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Run"})->menu()->actions();
    EXPECT_EQ(texts(run), (std::vector<std::string>{"&Start / Continue", "&Pause", "S&top", "-", "Step &Into",
                                                    "Step &Over", "St&ep Out", "&Run to Cursor", "-",
                                                    "Toggle &Breakpoint", "&Watch Memory...", "-", "Re&al Speed"}));
    const QList<QAction*> options = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Options"})->menu()->actions();
    EXPECT_EQ(texts(options), (std::vector<std::string>{"&Show Addresses", "Show &Raw Bytes", "&Device Comments",
                                                        "&Machine", "-", "&Analyze Code and Data", "&Undocumented Opcodes",
                                                        "&Trace by Running", "S&how References", "-", "Syntax &Colours", "-",
                                                        "&Keyboard Shortcuts..."}));
    // Options > Machine: found from the file at start, then every machine.
    const QList<QAction*> machine = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Options", "Machine"})->menu()->actions();
    EXPECT_EQ(texts(machine), (std::vector<std::string>{"&Found from the File", "-", "&C64", "&VIC-20", "C&128",
                                                        "&Plus/4", "C1&6", "P&ET", "1541 &drive"}));
    EXPECT_TRUE(machine.front()->isChecked());
    // A separator is a line and nothing else.
    for (QAction* action : file) {
        if (action->isSeparator()) {
            EXPECT_TRUE(action->text().isEmpty());
        }
    }
}

// The menus' access keys work while the view has the keyboard focus; the
// editor must not swallow them.
TEST_F(WindowSettings, AltAndAnAccessKeyOpensItsMenuFromTheView) {
    QWidget* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartActive(view));
    QMenu* options = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"Options"})->menu();
    QTest::keyClick(view, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return options->isVisible(); }, 5000));
    options->close();
    EXPECT_EQ(ViewText(), kBanner);  // no "o" typed into the view
}

TEST_F(WindowSettings, F10OpensTheFirstMenuAndTabTypesNothingIntoTheView) {
    QWidget* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartActive(view));

    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ViewText(), kBanner);

    QMenu* file = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"File"})->menu();
    QTest::keyClick(view, Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 5000));
    file->close();
    EXPECT_EQ(ViewText(), kBanner);
}

TEST_F(WindowSettings, TheViewIsAReadOnlyPlainTextViewInAFixedPitchFont) {
    Start();
    QsciScintilla* editor = Form1->RichEdit1->Editor();
    EXPECT_EQ(ViewText(), kBanner);
    // The Edit menu changes the listing; typing never does.
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_TRUE(editor->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR));
    EXPECT_TRUE(editor->SendScintilla(QsciScintillaBase::SCI_GETVSCROLLBAR));
    const long narrow = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, "ii..  ");
    const long wide = editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, "WW$$DD");
    char family[256] = {};
    editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0UL, static_cast<void*>(family));
    RecordProperty("family", family);
    EXPECT_EQ(narrow, wide) << family;
}

TEST_F(WindowSettings, ALongListingScrollsSidewaysAndDownwards) {
    Bytes nops = {0x00, 0xC0};
    nops.resize(2 + 200, 0xEA);
    Start({Write("a-program-file-with-a-name-long-enough-to-be-wider-than-the-view.prg", nops)});
    Form1->Show();
    QsciScintilla* editor = Form1->RichEdit1->Editor();
    // The editor widens its horizontal range once it has drawn the lines.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return editor->horizontalScrollBar()->isVisible() && editor->verticalScrollBar()->isVisible(); },
        10000));
}

// The window manager gets every size the install ships; the 16 x 16 one is
// still the pixel drawing in 256 colours.
TEST_F(WindowSettings, TheIconComesInEveryInstalledSizeAndIts16By16OneIn256Colours) {
    Start();
    const QIcon icon = Form1->QtWindow()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes;
    for (int size : kKorpelIconSizes) sizes << QSize(size, size);
    EXPECT_EQ(icon.availableSizes(), sizes);
    const QImage image = icon.pixmap(16, 16).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) colours.insert(image.pixel(x, y));
    EXPECT_LE(colours.size(), 256);
    EXPECT_GT(colours.size(), 2);
}

}  // namespace
}  // namespace korpel::test
