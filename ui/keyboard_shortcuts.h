#pragma once

#include <memory>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QString>

#include "component.h"
#include "menu.h"

class QAction;
class QDialog;
class QMenuBar;

namespace korpel::ui {

class TForm1;

// A command of the menu bar and where a person finds it ("Edit > Mark
// Range..."), the name its key is kept under in the settings.
struct Command {
    QAction* action = nullptr;
    QString path;
};

// Every command of `bar`, menu by menu, submenus included; the keys each
// has as built are noted on it the first time, as its defaults.
std::vector<Command> Commands(QMenuBar& bar);

// The keys each command has as built.
QList<QKeySequence> DefaultKeys(const QAction& action);

// Puts the keys kept in the settings on the commands of `bar` (a command
// the settings do not name keeps its own).
void RestoreShortcuts(QMenuBar& bar);

// The Keyboard Shortcuts box for `bar`, ready to run: a list of the
// commands and their keys, the key of the selected one typed in the line
// under it (one already taken is said there and not given); OK puts the keys
// on the commands and keeps those changed from the defaults in the settings.
std::unique_ptr<QDialog> BuildShortcutsDialog(QMenuBar& bar);

// Options > Keyboard Shortcuts...
class KeyboardShortcuts : public classlib::TComponent {
public:
    explicit KeyboardShortcuts(TForm1& form);

    classlib::TMenuItem* KeyboardShortcuts1;

private:
    void KeyboardShortcutsClick();

    TForm1& form_;
};

}  // namespace korpel::ui
