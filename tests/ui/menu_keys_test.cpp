// Letters typed into an open menu are the menu's: every menu of the bar is
// walked, each item's access key chooses that item and nothing else, and
// each of the listing view's one-letter commands typed into the menu runs
// no command of its own. The project and the listing stay as they were.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "main_window_fixture.h"
#include "project/project_file.h"
#include "workbench.h"

namespace korpel::test {
namespace {

class MenuKeys : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        const std::string file = ReadAll(KORPEL_EXAMPLES_DIR "/hello-irq.prg");
        Start({Write("hello.prg", Bytes(file.begin(), file.end()))});
        Form1->Show();
        Form1->QtWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1->QtWindow()));
        // Items record that they ran instead of running.
        Record(Form1->MainMenu1->Items());
        Form1->RichEdit1->Editor()->setFocus();
    }
    void TearDown() override {
        CloseMenus();
        for (auto& [item, handler] : handlers_) item->OnClick = handler;
        MainWindowTest::TearDown();
    }

    void Record(classlib::TMenuItem* menu) {
        for (int i = 0; i < menu->Count(); ++i) {
            classlib::TMenuItem* item = menu->Items(i);
            handlers_[item] = item->OnClick;
            item->OnClick = [this, item](classlib::TObject*) { ran.push_back(item->QtAction()); };
            Record(item);
        }
    }

    static void CloseMenus() {
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // The letter the caption marks with '&', upper case; 0 for none.
    static QChar AccessKey(const QAction* action) {
        const QString text = action->text();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
            ++i;
        }
        return QChar();
    }

    // Opens the menu reached by `path` (a menu of the bar, then submenus)
    // as a person would: the bar's menu, then each submenu's access key.
    QMenu* Open(const std::vector<QAction*>& path) {
        CloseMenus();
        Form1->MainMenu1->QtMenuBar()->setActiveAction(path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), AccessKey(path[i]).toLatin1());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(menu, path.back()->menu());
        return menu;
    }

    // The items of the menu at `path` that a key can choose: shown, enabled,
    // with a letter no other such item has.
    static std::map<QChar, QAction*> Choosable(QMenu* menu) {
        std::map<QChar, QAction*> keys;
        std::map<QChar, int> uses;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
            const QChar key = AccessKey(action);
            if (key.isNull()) continue;
            keys[key] = action;
            ++uses[key];
        }
        for (const auto& [key, count] : uses)
            if (count > 1) keys.erase(key);
        return keys;
    }

    void Walk(std::vector<QAction*> path) {
        QMenu* menu = Open(path);
        ASSERT_NE(menu, nullptr);
        const std::map<QChar, QAction*> keys = Choosable(menu);
        for (const auto& [key, action] : keys) {
            SCOPED_TRACE(action->text().toStdString());
            Open(path);
            ran.clear();
            QTest::keyClick(QApplication::activePopupWidget(), key.toLatin1());
            ++pressed;
            if (action->menu()) {
                EXPECT_EQ(QApplication::activePopupWidget(), action->menu());
                EXPECT_TRUE(ran.empty());
                std::vector<QAction*> deeper = path;
                deeper.push_back(action);
                Walk(deeper);
            } else {
                EXPECT_EQ(ran, std::vector<QAction*>{action});
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
            }
        }
        // The view's one-letter commands, typed into the menu.
        OneLetterCommandsIn([&] { return Open(path); });
        CloseMenus();
    }

    // Each of the view's one-letter commands typed into the menu `open`
    // shows: only the menu's own item of that letter runs.
    void OneLetterCommandsIn(const std::function<QMenu*()>& open) {
        for (QAction* command : Form1->RichEdit1->Editor()->actions()) {
            const QKeySequence shortcut = command->shortcut();
            if (shortcut.isEmpty() || (shortcut[0].keyboardModifiers() & ~Qt::ShiftModifier)) continue;
            QMenu* menu = open();
            ASSERT_NE(menu, nullptr);
            SCOPED_TRACE(shortcut.toString().toStdString() + " in " + menu->title().toStdString());
            const std::map<QChar, QAction*> keys = Choosable(menu);
            ran.clear();
            QTest::keyClick(menu, shortcut[0].key(), shortcut[0].keyboardModifiers());
            ++pressed;
            const QChar letter = QChar(static_cast<char16_t>(shortcut[0].key())).toUpper();
            const auto own = keys.find(letter);
            if (own == keys.end() || own->second->menu())
                EXPECT_TRUE(ran.empty()) << "ran " << ran.front()->text().toStdString();
            else
                EXPECT_EQ(ran, std::vector<QAction*>{own->second});
            CloseMenus();
        }
    }

    int pressed = 0;
    std::vector<QAction*> ran;

private:
    std::map<classlib::TMenuItem*, classlib::TNotifyEvent> handlers_;
};

TEST_F(MenuKeys, LettersInAnOpenMenuAreTheMenusOwn) {
    const std::string project = project::WriteProject(Form1->Workbench1->Project());
    const std::string listing = ViewText();
    int menus = 0;
    for (QAction* bar : Form1->MainMenu1->QtMenuBar()->actions()) {
        if (!bar->menu() || !bar->isVisible()) continue;
        SCOPED_TRACE(bar->text().toStdString());
        ++menus;
        Walk({bar});
    }
    EXPECT_GE(menus, 5);
    // The view's context menu holds the Edit menu's commands.
    std::unique_ptr<QMenu> context;
    OneLetterCommandsIn([&] {
        context = Form1->Workbench1->ContextMenu(Form1->RichEdit1->Editor());
        context->popup(Form1->RichEdit1->Editor()->mapToGlobal(QPoint(20, 20)));
        EXPECT_EQ(QApplication::activePopupWidget(), context.get());
        return context.get();
    });
    EXPECT_GT(pressed, 100);  // the walk reached the menus
    EXPECT_EQ(project::WriteProject(Form1->Workbench1->Project()), project);
    EXPECT_EQ(ViewText(), listing);
    // In the view, the same letters are the commands again.
    ran.clear();
    QTest::keyClick(Form1->RichEdit1->Editor(), Qt::Key_D);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0]->text().remove(QLatin1Char('&')).toStdString(), "Data");
}

}  // namespace
}  // namespace korpel::test
