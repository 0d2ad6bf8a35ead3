// The program's own dialogs are Qt's, set up from the same requests the
// tests script; here they run for real, answered by simulated keys.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "application.h"
#include "button.h"
#include "font.h"
#include "form.h"
#include "message_dlg.h"
#include "qt_modal_responder.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;

constexpr TModalResult mrAbortedByTest = 99;

MessageRequest ReallyQuit() {
    MessageRequest request;
    request.text = "Really Quit?";
    request.caption = "Korpel";
    request.type = mtCustom;
    request.buttons = {mbOK, mbCancel};
    request.defaultButton = mbOK;
    request.escapeButton = mbCancel;
    return request;
}

QPushButton* ButtonCalled(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

TEST(QtMessageBox, IsSetUpAsAsked) {
    BuiltMessageBox built = BuildMessageBox(ReallyQuit());
    QMessageBox& box = *built.box;
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.windowTitle(), "Korpel");
    EXPECT_EQ(box.text(), "Really Quit?");
    ASSERT_EQ(box.buttons().size(), 2);
    QPushButton* ok = ButtonCalled(box, "OK");
    QPushButton* cancel = ButtonCalled(box, "Cancel");
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(box.defaultButton(), ok);
    EXPECT_EQ(box.escapeButton(), cancel);

    MessageRequest failed;
    failed.text = "Failed to Open!";
    failed.detail = "<b>/x/a.prg</b>: No such file or directory";
    failed.caption = "File Error";
    failed.buttons = {mbOK};
    BuiltMessageBox notice = BuildMessageBox(failed);
    EXPECT_EQ(notice.box->informativeText(), QString::fromStdString(failed.detail));
    auto* label = notice.box->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);  // a file name is never markup
}

// Asks through the real responder while `answer` works the modal widget the
// question shows; checks that the answer got through to it.
template <typename Ask, typename Answer>
auto AskAndAnswer(Ask ask, Answer answer) {
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        answer(modal);
        answered = !::testing::Test::HasFatalFailure();
    });
    QtModalResponder responder;
    const auto result = ask(responder);
    EXPECT_TRUE(answered);
    return result;
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    TModalResult result;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class QtMessageBoxKeys : public ::testing::TestWithParam<KeyCase> {};

// Enter takes the default button, Esc the escape button.
TEST_P(QtMessageBoxKeys, AnswerTheRealBox) {
    const TModalResult result = AskAndAnswer([](QtModalResponder& responder) { return responder.AskMessage(ReallyQuit()); },
                                             [](QWidget* box) { QTest::keyClick(box, GetParam().key); });
    EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Keys, QtMessageBoxKeys,
                         ::testing::Values(KeyCase{"Enter", Qt::Key_Return, mrOk},
                                           KeyCase{"Escape", Qt::Key_Escape, mrCancel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QtMessageBox, ItsCloseBoxAnswersWithTheEscapeButton) {
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    QtModalResponder responder;
    EXPECT_EQ(responder.AskMessage(ReallyQuit()), mrCancel);
}

TEST(QtFileDialog, IsSetUpAsAsked) {
    FileDialogRequest save{true, "", "/home/u/Untitled.dis.txt", "Text Files (.txt)|*.txt", "txt"};
    std::unique_ptr<QFileDialog> dialog = BuildFileDialog(save);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Text Files (.txt) (*.txt)"});
    // The library asks about replacing itself; Qt must not ask a second time.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->windowTitle(), "Save As");

    std::unique_ptr<QFileDialog> open = BuildFileDialog({false, "", "", "", ""});
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    // A missing file's name must get through to the loader.
    EXPECT_EQ(open->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(open->windowTitle(), "Open");
}

ListChoiceRequest Directory() {
    ListChoiceRequest request;
    request.caption = "Open from disk.d64";
    request.heading = "0 \"TOOLS           \" TL 2A";
    request.rows = {"1    \"NOTES\"            SEQ", "1    \"DEMO\"             PRG", "2    \"<b>X</b>\"         PRG"};
    request.footing = "660 BLOCKS FREE.";
    request.selected = 1;
    request.fixedPitch = true;
    return request;
}

TEST(QtChoiceDialog, IsSetUpAsAsked) {
    BuiltChoiceDialog built = BuildChoiceDialog(Directory());
    EXPECT_EQ(built.dialog->windowTitle(), "Open from disk.d64");
    ASSERT_EQ(built.list->count(), 3);
    EXPECT_EQ(built.list->item(2)->text(), "2    \"<b>X</b>\"         PRG");
    EXPECT_EQ(built.list->currentRow(), 1);
    EXPECT_TRUE(DrawsFixedPitch(built.list->font())) << built.list->font().family().toStdString();
    QStringList labels;
    for (QLabel* label : built.dialog->findChildren<QLabel*>()) {
        labels << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(labels, (QStringList{"0 \"TOOLS           \" TL 2A", "660 BLOCKS FREE."}));
}

// A setting beside the list follows the selected row; changing it changes
// that row's, and the answer tells the chosen row's.
TEST(QtChoiceDialog, ASettingBesideTheListFollowsTheSelectedRow) {
    ListChoiceRequest request = Directory();
    request.optionLabel = "&Machine:";
    request.options = {"Found from the File", "C64", "PET"};
    request.rowOptions = {0, 2, 1};
    int option = -1;
    const std::optional<int> result =
        AskAndAnswer([&](QtModalResponder& responder) { return responder.AskChoiceAndOption(request, option); },
                     [](QWidget* dialog) {
                         auto* list = dialog->findChild<QListWidget*>();
                         auto* box = dialog->findChild<QComboBox*>();
                         ASSERT_NE(list, nullptr);
                         ASSERT_NE(box, nullptr);
                         EXPECT_EQ(box->currentText(), "PET");  // row 1 selected at first
                         QTest::keyClick(list, Qt::Key_Down);
                         EXPECT_EQ(box->currentText(), "C64");
                         QTest::keyClick(list, Qt::Key_Up);
                         box->setCurrentIndex(0);
                         emit box->activated(0);  // as a person's choice
                         QTest::keyClick(list, Qt::Key_Return);
                     });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(option, 0);
}

struct ChoiceKeys {
    const char* name;
    std::vector<Qt::Key> keys;
    std::optional<int> result;
};

void PrintTo(const ChoiceKeys& c, std::ostream* os) { *os << c.name; }

class QtChoiceDialogKeys : public ::testing::TestWithParam<ChoiceKeys> {};

// The keyboard alone: arrows move, Return takes the row, Esc cancels.
TEST_P(QtChoiceDialogKeys, AnswerTheRealDialog) {
    const std::optional<int> result =
        AskAndAnswer([](QtModalResponder& responder) { return responder.AskChoice(Directory()); },
                     [](QWidget* dialog) {
                         // The list has the focus, so the keys reach it first.
                         QWidget* focus = dialog->focusWidget();
                         ASSERT_NE(qobject_cast<QListWidget*>(focus), nullptr);
                         for (Qt::Key key : GetParam().keys) QTest::keyClick(focus, key);
                     });
    EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Keys, QtChoiceDialogKeys,
                         ::testing::Values(ChoiceKeys{"Return", {Qt::Key_Return}, 1},
                                           ChoiceKeys{"DownReturn", {Qt::Key_Down, Qt::Key_Return}, 2},
                                           ChoiceKeys{"UpEnter", {Qt::Key_Up, Qt::Key_Enter}, 0},
                                           ChoiceKeys{"Escape", {Qt::Key_Down, Qt::Key_Escape}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A filtered list: what is typed narrows it, the arrows move in what is
// left, Return takes the row chosen, counted in the whole list.
TEST(QtChoiceDialog, AFilteredListNarrowsAsOneTypes) {
    ListChoiceRequest request;
    request.caption = "Labels";
    request.rows = {"$080F  L_080F", "$0827  irq", "$082D  message", "$D020  border", "$0314  CINV"};
    request.filtered = true;
    const std::optional<int> result =
        AskAndAnswer([&](QtModalResponder& responder) { return responder.AskChoice(request); },
                     [](QWidget* dialog) {
                         QWidget* focus = dialog->focusWidget();
                         ASSERT_NE(qobject_cast<QLineEdit*>(focus), nullptr);
                         QTest::keyClicks(focus, "r");  // irq, border
                         auto* list = dialog->findChild<QListWidget*>();
                         EXPECT_EQ(list->currentRow(), 1);
                         EXPECT_TRUE(list->item(0)->isHidden());
                         QTest::keyClick(focus, Qt::Key_Down);
                         EXPECT_EQ(list->currentRow(), 3);
                         QTest::keyClick(focus, Qt::Key_Return);
                     });
    EXPECT_EQ(result, 3);
}

// A box of several lines: Return makes a new line, Ctrl+Return accepts.
TEST(QtInputDialog, ReturnMakesANewLineAndCtrlReturnAccepts) {
    InputRequest request;
    request.caption = "Note";
    request.prompt = "Note above $0827, one or more lines:";
    request.multiLine = true;
    const std::optional<std::string> text = AskAndAnswer(
        [&](QtModalResponder& responder) { return responder.AskText(request); },
        [](QWidget* dialog) {
            QWidget* focus = dialog->focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClicks(focus, "one");
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            QTest::keyClicks(focus, "two");
            QTest::keyClick(focus, Qt::Key_Return, Qt::ControlModifier);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "Ctrl+Return left the box open; focus on "
                              << focus->metaObject()->className();
                static_cast<QDialog*>(dialog)->reject();
            }
        });
    EXPECT_EQ(text, "one\ntwo");
}

// The box is wide enough that the window manager need not cut its title.
TEST(QtInputDialog, HasRoomForItsTitle) {
    InputRequest request;
    request.caption = "Open Raw Binary";
    request.prompt = "Address:";
    AskAndAnswer([&](QtModalResponder& responder) { return responder.AskText(request); },
                 [](QWidget* dialog) {
                     const int title = QFontMetrics(dialog->font()).horizontalAdvance(dialog->windowTitle());
                     EXPECT_GE(dialog->width(), title + 100) << dialog->width() << " for " << title;
                     QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
                 });
}

// A text and a choice: the text has the focus, selected, so typing replaces
// it; letters typed in the list select the row they start; a refused answer
// is said in the box, which stays open until one passes.
TEST(QtTextChoiceDialog, TypingReplacesTheTextAndChoosesTheRowAndRefusalsStayInTheBox) {
    TextChoiceRequest request;
    request.caption = "Mark Range";
    request.textLabel = "&Range:";
    request.text = "$0801-$0810";
    request.listLabel = "&Kind:";
    request.rows = {"Code", "Data", "Text", "Multicolour Sprites", "Multicolour Characters"};
    request.selected = 1;
    int checks = 0;
    request.check = [&](const std::string& text, int) {
        ++checks;
        return text == "$C000-$C0FF" ? std::string() : "\"" + text + "\" will not do.";
    };
    const std::optional<TextChoice> result = AskAndAnswer(
        [&](QtModalResponder& responder) { return responder.AskTextChoice(request); },
        [](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Mark Range");
            auto* text = qobject_cast<QLineEdit*>(dialog->focusWidget());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->selectedText(), "$0801-$0810");
            QTest::keyClicks(text, "$C000");
            EXPECT_EQ(text->text(), "$C000");
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->currentRow(), 1);
            list->setFocus();
            QTest::keyClicks(list, "multicolour c");
            EXPECT_EQ(list->currentRow(), 4);
            // Return on the refused text: said, the box stays, the text
            // selected again for the next try.
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            QLabel* said = nullptr;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text() == "\"$C000\" will not do.") said = label;
            ASSERT_NE(said, nullptr);
            EXPECT_TRUE(said->isVisible());
            EXPECT_EQ(text->selectedText(), "$C000");
            QTest::keyClicks(text, "$C000-$C0FF");
            QTest::keyClick(text, Qt::Key_Return);
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, "$C000-$C0FF");
    EXPECT_EQ(result->row, 4);
    EXPECT_EQ(checks, 2);
}

// A second line for some rows: disabled for the others, checked with the
// first, and given back.
TEST(QtTextChoiceDialog, TheSecondLineCountsForItsRowsOnly) {
    TextChoiceRequest request;
    request.caption = "Mark Range";
    request.textLabel = "&Range:";
    request.text = "$1000-$1003";
    request.listLabel = "&Kind:";
    request.rows = {"Data", "Low/High Address Table"};
    request.secondLabel = "&Second range:";
    request.secondRows = {1};
    request.checkSecond = [](const TextChoice& answer) {
        return answer.second == "$1004-$1007" ? std::string() : "\"" + answer.second + "\" will not do.";
    };
    const std::optional<TextChoice> result = AskAndAnswer(
        [&](QtModalResponder& responder) { return responder.AskTextChoice(request); },
        [](QWidget* dialog) {
            const QList<QLineEdit*> lines = dialog->findChildren<QLineEdit*>();
            ASSERT_EQ(lines.size(), 2);
            QLineEdit* second = lines[1];
            EXPECT_EQ(dialog->focusWidget(), lines[0]);
            EXPECT_FALSE(second->isEnabled());
            auto* list = dialog->findChild<QListWidget*>();
            list->setFocus();
            QTest::keyClicks(list, "low");
            EXPECT_EQ(list->currentRow(), 1);
            EXPECT_TRUE(second->isEnabled());
            QTest::keyClicks(second, "$1004");
            QTest::keyClick(second, Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            second->selectAll();
            QTest::keyClicks(second, "$1004-$1007");
            QTest::keyClick(second, Qt::Key_Return);
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->row, 1);
    EXPECT_EQ(result->second, "$1004-$1007");
}

// The type asked to show first is selected, and the one the person picks
// comes back.
TEST(QtFileDialog, ShowsTheAskedTypeAndTellsTheChosenOne) {
    FileDialogRequest request{true, "", "", "ACME source (*.asm)|*.asm|ca65 source (*.s)|*.s", "", 2};
    std::unique_ptr<QFileDialog> dialog = BuildFileDialog(request);
    EXPECT_TRUE(dialog->selectedNameFilter().startsWith("ca65 source")) << dialog->selectedNameFilter().toStdString();

    request.filterIndex = 1;
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->selectNameFilter("ca65 source (*.s) (*.s)");
        shown->selectFile("/tmp/korpel-never-written.s");
        QMetaObject::invokeMethod(shown, "accept");
    });
    QtModalResponder responder;
    int type = 0;
    const std::optional<std::string> chosen = responder.AskFileNameAndType(request, type);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(type, 2);
}

TEST(QtNameFilters, TurnsEachDescriptionAndPatternPairIntoOneFilter) {
    EXPECT_EQ(QtNameFilters("Text Files (.txt)|*.txt"), QStringList{"Text Files (.txt) (*.txt)"});
    EXPECT_EQ(QtNameFilters("Programs|*.prg;*.bin|All|*"), (QStringList{"Programs (*.prg *.bin)", "All (*)"}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

// The questions open centred on the main window, wherever it stands, not
// on the screen.
TEST(QtQuestions, OpenCentredOnTheMainWindow) {
    TApplication app(std::vector<std::string>{"korpel"}, "/nowhere/korpel");
    TForm* main = nullptr;
    app.CreateForm(main);
    main->SetClientSize(500, 300);
    main->SetPosition(40, 60);
    main->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->QtWindow()));
    const QPoint centre = main->QtWindow()->frameGeometry().center();
    auto answerCentred = [&](QWidget* dialog) {
        const QPoint off = dialog->frameGeometry().center() - centre;
        EXPECT_LE(off.manhattanLength(), 4) << dialog->metaObject()->className() << " off by " << off.x() << ","
                                            << off.y();
        dialog->close();
    };
    AskAndAnswer([](QtModalResponder& responder) { return responder.AskMessage(ReallyQuit()); }, answerCentred);
    AskAndAnswer([](QtModalResponder& responder) { return responder.AskText({"Go to Address", "Address:", ""}); },
                 answerCentred);
    AskAndAnswer([](QtModalResponder& responder) { return responder.AskChoice(Directory()); }, answerCentred);
}

// A form shown modally runs a nested loop that only its ModalResult ends,
// while every other window takes no input.
TEST(QtModalForm, RunsUntilClosedAndBlocksTheOtherWindows) {
    TApplication app(std::vector<std::string>{"korpel"}, "/nowhere/korpel");
    TForm owner(nullptr);
    owner.Show();
    auto* box = new TForm(&owner);
    auto* button = new TButton(box);
    button->SetParent(box);
    button->OnClick = [box](TObject*) { box->Close(); };

    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == box->QtWindow();
        button->QtButton()->click();
    });
    // Should the click not end the run, fail rather than hang.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [box] { box->SetModalResult(mrAbortedByTest); });
    safety.start(10000);

    EXPECT_EQ(box->ShowModal(), mrCancel);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(box->QtWindow()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace korpel::test
