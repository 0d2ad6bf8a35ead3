#include "menu_path.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace korpel::test {

QAction* FindMenuAction(QMenuBar* bar, const std::vector<std::string>& path) {
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const std::string& caption : path) {
        found = nullptr;
        for (QAction* action : actions) {
            QString shown = action->text();
            shown.remove(QLatin1Char('&'));
            if (shown.toStdString() == caption) {
                found = action;
                break;
            }
        }
        if (!found) return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found;
}

}  // namespace korpel::test
