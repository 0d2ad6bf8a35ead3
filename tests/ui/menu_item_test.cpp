#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <gtest/gtest.h>

#include "application.h"
#include "form.h"
#include "menu.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;

// A menu "Options" with a check item and a radio pair, as a form builds it.
class MenuItems : public ::testing::Test {
protected:
    MenuItems() : form(nullptr), menu(new TMainMenu(&form)) {
        options = Add(menu->Items(), "Options");
        check = Add(options, "Check");
        check->SetChecked(true);
        first = Add(options, "First");
        second = Add(options, "Second");
        for (TMenuItem* radio : {first, second}) {
            radio->SetRadioItem(true);
            radio->SetGroupIndex(1);
        }
        first->SetChecked(true);
        for (TMenuItem* item : {check, first, second}) item->OnClick = [this, item](TObject* sender) {
            EXPECT_EQ(sender, item);
            clicks.push_back(item);
        };
        form.SetMenu(menu);
    }

    TMenuItem* Add(TMenuItem* parent, const char* caption) {
        auto* item = new TMenuItem(&form);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }

    // What Qt shows, which must agree with the items' own marks.
    static void ExpectShown(TMenuItem* item, bool checked) {
        EXPECT_EQ(item->Checked(), checked) << item->Caption();
        EXPECT_EQ(item->QtAction()->isChecked(), checked) << item->Caption();
    }

    TForm form;
    TMainMenu* menu;
    TMenuItem* options;
    TMenuItem* check;
    TMenuItem* first;
    TMenuItem* second;
    std::vector<TMenuItem*> clicks;
};

TEST_F(MenuItems, AClickFiresTheHandlerAndChangesNoMarkByItself) {
    for (TMenuItem* item : {check, first, second, second}) {
        item->QtAction()->trigger();
        ExpectShown(check, true);
        ExpectShown(first, true);
        ExpectShown(second, false);
    }
    EXPECT_EQ(clicks, (std::vector<TMenuItem*>{check, first, second, second}));
}

TEST_F(MenuItems, CheckingARadioItemClearsTheOtherOfItsGroupOnly) {
    second->SetChecked(true);
    ExpectShown(first, false);
    ExpectShown(second, true);
    ExpectShown(check, true);
    first->SetChecked(true);
    ExpectShown(first, true);
    ExpectShown(second, false);

    check->SetChecked(false);
    ExpectShown(check, false);
    ExpectShown(first, true);
}

TEST_F(MenuItems, RadioItemsLookLikeRadioItems) {
    // Qt draws radio marks for the checkable actions of an exclusive group.
    for (TMenuItem* radio : {first, second}) {
        ASSERT_NE(radio->QtAction()->actionGroup(), nullptr);
        EXPECT_TRUE(radio->QtAction()->actionGroup()->isExclusive());
        EXPECT_TRUE(radio->QtAction()->isCheckable());
    }
    EXPECT_EQ(first->QtAction()->actionGroup(), second->QtAction()->actionGroup());
    EXPECT_EQ(check->QtAction()->actionGroup(), nullptr);
}

TEST_F(MenuItems, ADisabledItemCannotBeChosen) {
    check->SetEnabled(false);
    check->QtAction()->trigger();
    EXPECT_TRUE(clicks.empty());
    check->SetEnabled(true);
    check->QtAction()->trigger();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(MenuItems, SubmenusAndSeparatorsReachTheMenuBar) {
    TMenuItem* separator = Add(options, "-");
    TMenuItem* sub = Add(options, "More");
    TMenuItem* inner = Add(sub, "Inner");
    ASSERT_NE(options->QtAction()->menu(), nullptr);
    const QList<QAction*> shown = options->QtAction()->menu()->actions();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(shown[3]->isSeparator());
    EXPECT_EQ(shown[3], separator->QtAction());
    // A line and nothing else: no "-" drawn beside it.
    EXPECT_TRUE(shown[3]->text().isEmpty());
    ASSERT_NE(shown[4]->menu(), nullptr);
    EXPECT_EQ(shown[4]->menu()->actions().value(0), inner->QtAction());
    EXPECT_EQ(menu->QtMenuBar()->actions().value(0), options->QtAction());
}

}  // namespace
}  // namespace korpel::test
