// File > Open Recent, File > Reload and a file dropped on the window.
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "listing_navigation.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

using Sci = QsciScintillaBase;

class FileExtras : public MainWindowTest {
protected:
    std::vector<std::string> RecentCaptions() {
        std::vector<std::string> captions;
        QAction* menu = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"File", "Open Recent"});
        if (!menu || !menu->menu()) return captions;
        for (QAction* action : menu->menu()->actions())
            if (action->isVisible()) captions.push_back(action->text().toStdString());
        return captions;
    }
    void OpenByDialog(const std::string& path) {
        responder.Choose(path);
        Click({"File", "Open..."});
    }
};

TEST_F(FileExtras, OpenRecentListsTheLastEightNewestFirstAndOpensOne) {
    Start();
    QAction* recent = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"File", "Open Recent"});
    ASSERT_NE(recent, nullptr);
    EXPECT_FALSE(recent->isEnabled());
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) files.push_back(Write("p" + std::to_string(i) + ".prg", kOther));
    for (const std::string& file : files) OpenByDialog(file);
    OpenByDialog(files[4]);  // again: moves to the front, not listed twice
    EXPECT_TRUE(recent->isEnabled());
    const std::vector<std::string> expected = {"&1 " + files[4], "&2 " + files[9], "&3 " + files[8],
                                               "&4 " + files[7], "&5 " + files[6], "&6 " + files[5],
                                               "&7 " + files[3], "&8 " + files[2]};
    EXPECT_EQ(RecentCaptions(), expected);

    const std::string demo = Write("demo.prg", kDemo);
    OpenByDialog(demo);
    OpenByDialog(files[9]);
    Click({"File", "Open Recent", "2 " + demo});
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
    EXPECT_EQ(RecentCaptions().front(), "&1 " + demo);

    // Kept for the next run.
    app.reset();
    ResetUnitState();
    Start();
    EXPECT_EQ(RecentCaptions().front(), "&1 " + demo);
}

TEST_F(FileExtras, AMissingRecentFileIsTakenOffTheListWithAMessage) {
    const std::string gone = Write("gone.prg", kDemo);
    const std::string kept = Write("kept.prg", kOther);
    Start();
    OpenByDialog(gone);
    OpenByDialog(kept);
    std::filesystem::remove(gone);
    responder.Press(mbOK);
    Click({"File", "Open Recent", "2 " + gone});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "File Not Found");
    EXPECT_NE(responder.messages[0].detail.find(gone), std::string::npos);
    EXPECT_EQ(RecentCaptions(), std::vector<std::string>{"&1 " + kept});
    EXPECT_EQ(ViewText(), ListingOf(kept, 1, 1, true));
}

TEST_F(FileExtras, ReloadReadsTheFileAgainAndKeepsTheCursorsItem) {
    Bytes nops = {0x00, 0xC0};
    nops.resize(2 + 300, 0xEA);
    const std::string path = Write("p.prg", nops);
    Start();
    QAction* reload = FindMenuAction(Form1->MainMenu1->QtMenuBar(), {"File", "Reload"});
    ASSERT_NE(reload, nullptr);
    EXPECT_FALSE(reload->isEnabled());
    EXPECT_EQ(reload->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    OpenByDialog(path);
    EXPECT_TRUE(reload->isEnabled());
    QsciScintilla* view = Form1->RichEdit1->Editor();
    view->SendScintilla(Sci::SCI_GOTOLINE, 200UL);
    nops[2 + 10] = 0x60;  // rebuilt: an RTS in the middle
    Write("p.prg", nops);
    Click({"File", "Reload"});
    EXPECT_EQ(ViewText(), ListingOf(path, 1, 1, true));
    // The same NOP, two lines lower behind the blank lines after the RTS.
    EXPECT_EQ(view->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                  static_cast<unsigned long>(view->SendScintilla(Sci::SCI_GETCURRENTPOS))),
              202);
    EXPECT_EQ(Form1->Navigation1->Navigator().PositionText().substr(0, 5), "$C0C2");
    // A file gone since: said as Open... says it, the listing stays.
    const std::string before = ViewText();
    std::filesystem::remove(path);
    responder.Press(mbOK);
    Click({"File", "Reload"});
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0].text, "Failed to Open!");
    EXPECT_EQ(ViewText(), before);
}

TEST_F(FileExtras, AFileDroppedOnTheViewOpensAsOpenWould) {
    const std::string demo = Write("demo.prg", kDemo);
    Start();
    Form1->Show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(demo))});
    QWidget* viewport = Form1->RichEdit1->Editor()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));  // the listing, not the file's name typed in
    EXPECT_TRUE(Form1->SaveAs1->Enabled());
    EXPECT_EQ(RecentCaptions().front(), "&1 " + demo);
}

}  // namespace
}  // namespace korpel::test
