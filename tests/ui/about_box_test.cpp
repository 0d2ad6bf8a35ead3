// Help > About... shows the About box modally at its design place, and
// "Close" or its close box dismisses it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

#include <functional>
#include <vector>

#include "aboutbox.h"
#include "form_window.h"
#include "main_window_fixture.h"

namespace korpel::test {
namespace {

// Calls `seen` for every event of the objects it filters.
class StateWatch : public QObject {
public:
    explicit StateWatch(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

class AboutBox : public MainWindowTest {
protected:
    void OpenAbout() { Click({"Help", "About..."}); }

    static QRect Geometry(TControl* control) { return control->QtWidget()->geometry(); }

    // Each control at least as large as its text wants, none overlapping
    // another, and all of them inside the style's layout margins.
    static void ExpectLaidOutWithMargins(TForm2& box) {
        const QStyle* style = box.QtWindow()->style();
        const QRect inner = QRect(QPoint(0, 0), box.ClientArea()->size())
                                .adjusted(style->pixelMetric(QStyle::PM_LayoutLeftMargin),
                                          style->pixelMetric(QStyle::PM_LayoutTopMargin),
                                          -style->pixelMetric(QStyle::PM_LayoutRightMargin),
                                          -style->pixelMetric(QStyle::PM_LayoutBottomMargin));
        const std::vector<TControl*> controls = {box.Image1, box.Label1, box.Label2,
                                                 box.Label3, box.Label4, box.Button1};
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QRect at = Geometry(controls[i]);
            SCOPED_TRACE(i);
            EXPECT_TRUE(inner.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
            EXPECT_GE(at.width(), controls[i]->QtWidget()->sizeHint().width());
            EXPECT_GE(at.height(), std::min(controls[i]->QtWidget()->sizeHint().height(), 76));
            for (std::size_t j = i + 1; j < controls.size(); ++j) EXPECT_FALSE(at.intersects(Geometry(controls[j]))) << j;
        }
    }
};

TEST_F(AboutBox, ShowsNameVersionPictureAndTermsAndCloses) {
    Start();
    Form1->Show();
    responder.onModal = [this](TForm& form) {
        auto* box = dynamic_cast<TForm2*>(&form);
        ASSERT_NE(box, nullptr);
        QWidget* window = box->QtWindow();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), window);  // the main window takes no input
        EXPECT_EQ(window->windowTitle(), "About...");
        const QPoint offCentre = window->geometry().center() - Form1->QtWindow()->frameGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
        // A dialog's caption bar with a close box only: nothing to minimise
        // or maximise it with.
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
        // At least the design's size, and room for what it holds.
        EXPECT_GE(box->ClientArea()->width(), 213);
        EXPECT_GE(box->ClientArea()->height(), 127);
        ExpectLaidOutWithMargins(*box);

        EXPECT_EQ(Geometry(box->Image1).size(), QSize(71, 76));
        const QPixmap picture = static_cast<QLabel*>(box->Image1->QtWidget())->pixmap();
        EXPECT_EQ(picture.size(), QSize(71, 76));

        EXPECT_EQ(box->Label1->Caption(), "Korpel v1.0b");
        EXPECT_TRUE(box->Label1->QtWidget()->font().bold());
        EXPECT_FALSE(box->Label2->QtWidget()->font().bold());
        // The design's arrangement: name and authors beside the picture with
        // the button below them, the terms under it all.
        EXPECT_GT(Geometry(box->Label1).left(), Geometry(box->Image1).right());
        EXPECT_EQ(Geometry(box->Label2).left(), Geometry(box->Label1).left());
        EXPECT_GT(Geometry(box->Button1).top(), Geometry(box->Label2).bottom());
        EXPECT_GT(Geometry(box->Label3).top(), Geometry(box->Image1).bottom());
        EXPECT_GT(Geometry(box->Label4).top(), Geometry(box->Label3).bottom());

        EXPECT_EQ(box->Button1->Caption(), "Close");
        EXPECT_GE(Geometry(box->Button1).width(), 75);
        EXPECT_GE(Geometry(box->Button1).height(), 21);
        EXPECT_EQ(window->focusWidget(), box->Button1->QtWidget());
        EXPECT_TRUE(box->Button1->QtButton()->isDefault());
        box->Button1->QtButton()->click();
        EXPECT_EQ(form.ModalResult(), mrCancel);
    };
    const std::string before = ViewText();
    const int components = Form1->ComponentCount();
    OpenAbout();
    EXPECT_EQ(responder.modalRuns, 1);
    // Destroyed once dismissed; nothing else changed.
    EXPECT_EQ(Form1->ComponentCount(), components);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->windowTitle(), "About...") << "the box outlived its showing";
    EXPECT_EQ(ViewText(), before);
    EXPECT_TRUE(Form1->ShowAddresses1->Checked());
    EXPECT_TRUE(Form1->QtWindow()->isVisible());
}

// A font of twice the size, as at a scale of 2: the box grows around it.
TEST_F(AboutBox, ALargerFontGrowsTheBoxAroundItsText) {
    Start();
    TForm2 box(Form1);
    QFont large = box.ClientArea()->font();
    large.setPointSize(large.pointSize() * 2);
    box.ClientArea()->setFont(large);
    static_cast<QWidget*>(box.Label1->QtWidget())->setFont([&] {
        QFont bold = large;
        bold.setBold(true);
        return bold;
    }());
    box.FitToText();
    ExpectLaidOutWithMargins(box);
    EXPECT_GT(box.ClientArea()->DesignSize().width(), 213);
}

TEST_F(AboutBox, ItsCloseBoxDismissesItAndItOpensCentredOnTheMainWindow) {
    const std::string demo = Write("demo.prg", kDemo);
    Start({demo});
    Form1->Show();
    std::vector<QPoint> openedAt;
    responder.onModal = [&](TForm& form) {
        openedAt.push_back(form.QtWindow()->geometry().center());
        form.QtWindow()->move(10, 20);
        form.QtWindow()->close();
    };
    // Centred on the main window, wherever that stands.
    const QPoint centre = Form1->QtWindow()->frameGeometry().center();
    OpenAbout();
    OpenAbout();
    ASSERT_EQ(openedAt.size(), 2u);
    for (const QPoint& at : openedAt) {
        EXPECT_LE(std::abs(at.x() - centre.x()), 1) << at.x() << " " << centre.x();
        EXPECT_LE(std::abs(at.y() - centre.y()), 1) << at.y() << " " << centre.y();
    }
    Form1->QtWindow()->move(Form1->QtWindow()->pos() + QPoint(60, 40));
    const QPoint moved = Form1->QtWindow()->frameGeometry().center();
    OpenAbout();
    ASSERT_EQ(openedAt.size(), 3u);
    EXPECT_LE(std::abs(openedAt[2].x() - moved.x()), 1);
    EXPECT_LE(std::abs(openedAt[2].y() - moved.y()), 1);
    EXPECT_EQ(ViewText(), ListingOf(demo, 1, 1, true));
    EXPECT_TRUE(Form1->Session.ProgramImage.IsLoaded());
}

// Window managers that minimise a dialog whatever its hints say take its
// owner along; both come back at once.
TEST_F(AboutBox, MinimisedByTheWindowManagerItComesBackWithTheMainWindow) {
    Start();
    Form1->Show();
    QWidget* main = Form1->QtWindow();
    responder.onModal = [&](TForm& form) {
        QWidget* window = form.QtWindow();
        main->setWindowState(Qt::WindowMinimized);
        window->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized() && !main->isMinimized(); }, 5000));
        EXPECT_TRUE(window->isVisible());
        form.Close();
    };
    OpenAbout();
    EXPECT_EQ(responder.modalRuns, 1);
    // The main window's own minimise box is left alone: once every restore
    // that its minimising could have queued has had its turn (two rounds of
    // zero timers behind it), it is still minimised and its state never
    // changed back.
    std::vector<Qt::WindowStates> states;
    StateWatch watch([&](QObject* watched, QEvent* event) {
        if (watched == main && event->type() == QEvent::WindowStateChange) states.push_back(main->windowState());
    });
    main->installEventFilter(&watch);
    main->setWindowState(Qt::WindowMinimized);
    bool settled = false;
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { settled = true; }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, 5000));
    main->removeEventFilter(&watch);
    EXPECT_TRUE(main->isMinimized());
    ASSERT_FALSE(states.empty()) << "the minimising was never seen";
    for (const Qt::WindowStates state : states) EXPECT_TRUE(state.testFlag(Qt::WindowMinimized)) << int(state);
}

// The one button is the default: Return and keypad Enter press it, and Esc
// closes the box as its close box does.
TEST_F(AboutBox, ReturnEnterAndEscapeCloseIt) {
    Start();
    Form1->Show();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key& key : {Key{Qt::Key_Return, Qt::NoModifier}, Key{Qt::Key_Enter, Qt::KeypadModifier},
                           Key{Qt::Key_Escape, Qt::NoModifier}}) {
        SCOPED_TRACE(QKeySequence(key.key).toString().toStdString());
        // With the focus on the button, and away from it on the box itself.
        for (const bool onButton : {true, false}) {
            SCOPED_TRACE(onButton ? "focus on the button" : "focus on the box");
            bool closed = false;
            responder.onModal = [&](TForm& form) {
                QWidget* window = form.QtWindow();
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                if (!onButton) window->setFocus();
                QTest::keyClick(onButton ? QApplication::focusWidget() : window, key.key, key.modifiers);
                closed = form.ModalResult() == mrCancel;
            };
            OpenAbout();
            EXPECT_TRUE(closed);
        }
    }
    EXPECT_TRUE(Form1->QtWindow()->isVisible());
}

}  // namespace
}  // namespace korpel::test
