// The class library's keyboard conventions: a rich edit passes Tab on to the
// next control unless it wants tabs.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "button.h"
#include "form.h"
#include "rich_edit.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;

TEST(RichEditTabs, TabMovesTheFocusUnlessTheViewWantsTabs) {
    TForm form(nullptr);
    form.SetClientSize(200, 100);
    auto* edit = new TRichEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 200, 60);
    edit->SetTabOrder(0);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(0, 70, 75, 21);
    button->SetTabOrder(1);
    form.Show();
    QWidget* window = form.QtWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), edit->QtWidget());
    EXPECT_FALSE(edit->WantTabs());

    QTest::keyClick(edit->QtWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button->QtWidget());
    QTest::keyClick(button->QtWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit->QtWidget());
    EXPECT_EQ(edit->Lines().Text(), "");

    edit->SetWantTabs(true);
    QTest::keyClick(edit->QtWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit->QtWidget());
    EXPECT_EQ(edit->Lines().Text(), "\t");
}

}  // namespace
}  // namespace korpel::test
