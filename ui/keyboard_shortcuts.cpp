#include "keyboard_shortcuts.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include "event_dispatch.h"
#include "listing_navigation.h"
#include "main_window.h"

namespace korpel::ui {

namespace {

constexpr const char* kDefaults = "korpelDefaultKeys";
constexpr const char* kNoKeys = "korpelNoKeys";  // on a menu of files, whose items come and go

QSettings Settings() { return QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")); }

// Where the settings keep a command's keys: "keys/Edit/Mark Range...".
QString SettingsKey(const QString& path) {
    QString key = path;
    key.replace(QStringLiteral(" > "), QStringLiteral("/"));
    return QStringLiteral("keys/") + key;
}

void Collect(QMenu& menu, const QString& path, std::vector<Command>& commands) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QString name = path + QStringLiteral(" > ") + action->text().remove(QLatin1Char('&'));
        if (QMenu* sub = action->menu()) {
            if (!action->property(kNoKeys).toBool()) Collect(*sub, name, commands);
            continue;
        }
        if (!action->property(kDefaults).isValid())
            action->setProperty(kDefaults, QVariant::fromValue(action->shortcuts()));
        commands.push_back({action, name});
    }
}

QString KeysText(const QList<QKeySequence>& keys) {
    QStringList texts;
    for (const QKeySequence& key : keys) texts << key.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

}  // namespace

std::vector<Command> Commands(QMenuBar& bar) {
    std::vector<Command> commands;
    for (QAction* top : bar.actions())
        if (QMenu* menu = top->menu()) Collect(*menu, top->text().remove(QLatin1Char('&')), commands);
    return commands;
}

QList<QKeySequence> DefaultKeys(const QAction& action) {
    const QVariant kept = action.property(kDefaults);
    return kept.isValid() ? kept.value<QList<QKeySequence>>() : action.shortcuts();
}

void RestoreShortcuts(QMenuBar& bar) {
    QSettings settings = Settings();
    for (const Command& c : Commands(bar)) {
        const QString key = SettingsKey(c.path);
        if (!settings.contains(key)) continue;
        const QString text = settings.value(key).toString();
        c.action->setShortcuts(text.isEmpty() ? QList<QKeySequence>{} : QKeySequence::listFromString(text));
    }
}

std::unique_ptr<QDialog> BuildShortcutsDialog(QMenuBar& bar) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* heading = new QLabel(QStringLiteral("&Commands:"), dialog.get());
    auto* list = new QTreeWidget(dialog.get());
    heading->setBuddy(list);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Key")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The keys as the box has them, a row per command.
    struct Row {
        QAction* action;
        QString path;
        QList<QKeySequence> keys;
    };
    auto rows = std::make_shared<std::vector<Row>>();
    for (const Command& c : Commands(bar)) {
        rows->push_back({c.action, c.path, c.action->shortcuts()});
        new QTreeWidgetItem(list, {c.path, KeysText(c.action->shortcuts())});
    }
    list->setMinimumWidth(list->header()->length() + 120);
    list->setMinimumHeight(360);
    layout->addWidget(heading);
    layout->addWidget(list);

    auto* keyRow = new QHBoxLayout();
    auto* keyLabel = new QLabel(QStringLiteral("&Key:"), dialog.get());
    auto* edit = new QKeySequenceEdit(dialog.get());
    keyLabel->setBuddy(edit);
    auto* none = new QPushButton(QStringLiteral("&None"), dialog.get());
    auto* standard = new QPushButton(QStringLiteral("&Default"), dialog.get());
    keyRow->addWidget(keyLabel);
    keyRow->addWidget(edit, 1);
    keyRow->addWidget(none);
    keyRow->addWidget(standard);
    layout->addLayout(keyRow);
    auto* said = new QLabel(dialog.get());
    said->setTextFormat(Qt::PlainText);
    said->setWordWrap(true);
    layout->addWidget(said);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    layout->addWidget(buttons);

    QDialog* box = dialog.get();
    // Gives the selected command `keys`, unless another command has one of
    // them: that is said, and the command keeps its own.
    auto give = [rows, list, edit, said](const QList<QKeySequence>& keys) {
        const int at = list->indexOfTopLevelItem(list->currentItem());
        if (at < 0) return;
        Row& row = (*rows)[static_cast<std::size_t>(at)];
        for (const QKeySequence& key : keys)
            for (const Row& other : *rows)
                if (&other != &row && !key.isEmpty() && other.keys.contains(key)) {
                    said->setText(key.toString(QKeySequence::NativeText) + QStringLiteral(" is taken by \"") + other.path +
                                  QStringLiteral("\"."));
                    edit->setKeySequence(row.keys.value(0));
                    return;
                }
        said->clear();
        row.keys = keys;
        list->currentItem()->setText(1, KeysText(keys));
    };
    QObject::connect(list, &QTreeWidget::currentItemChanged, box, [rows, list, edit, said](QTreeWidgetItem* item) {
        classlib::Dispatch([&] {
            said->clear();
            const int at = list->indexOfTopLevelItem(item);
            edit->setKeySequence(at < 0 ? QKeySequence() : (*rows)[static_cast<std::size_t>(at)].keys.value(0));
        });
    });
    QObject::connect(edit, &QKeySequenceEdit::editingFinished, box, [edit, give] {
        classlib::Dispatch([&] {
            // One key, not a chord of several.
            const QKeySequence typed = edit->keySequence();
            const QKeySequence key = typed.isEmpty() ? QKeySequence() : QKeySequence(typed[0]);
            if (key != typed) edit->setKeySequence(key);
            give(key.isEmpty() ? QList<QKeySequence>{} : QList<QKeySequence>{key});
        });
    });
    QObject::connect(none, &QPushButton::clicked, box, [edit, give] {
        classlib::Dispatch([&] {
            edit->clear();
            give({});
        });
    });
    QObject::connect(standard, &QPushButton::clicked, box, [rows, list, edit, give] {
        classlib::Dispatch([&] {
            const int at = list->indexOfTopLevelItem(list->currentItem());
            if (at < 0) return;
            const QList<QKeySequence> keys = DefaultKeys(*(*rows)[static_cast<std::size_t>(at)].action);
            edit->setKeySequence(keys.value(0));
            give(keys);
        });
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, [rows, box] {
        classlib::Dispatch([&] {
            QSettings settings = Settings();
            for (const Row& row : *rows) {
                row.action->setShortcuts(row.keys);
                const QString key = SettingsKey(row.path);
                QStringList texts;
                for (const QKeySequence& k : row.keys) texts << k.toString(QKeySequence::PortableText);
                if (row.keys == DefaultKeys(*row.action))
                    settings.remove(key);
                else
                    settings.setValue(key, texts.join(QStringLiteral("; ")));
            }
            box->accept();
        });
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    return dialog;
}

KeyboardShortcuts::KeyboardShortcuts(TForm1& form) : TComponent(&form), form_(form) {
    auto* line = new classlib::TMenuItem(this);
    line->SetCaption("-");
    form.Options1->Insert(form.Options1->Count(), line);
    KeyboardShortcuts1 = new classlib::TMenuItem(this);
    KeyboardShortcuts1->SetCaption("Keyboard Shortcuts...");
    KeyboardShortcuts1->OnClick = [this](classlib::TObject*) { KeyboardShortcutsClick(); };
    form.Options1->Insert(form.Options1->Count(), KeyboardShortcuts1);
    form.Navigation1->OpenRecent1->QtAction()->setProperty(kNoKeys, true);
}

void KeyboardShortcuts::KeyboardShortcutsClick() {
    std::unique_ptr<QDialog> dialog = BuildShortcutsDialog(*form_.MainMenu1->QtMenuBar());
    if (QWidget* owner = form_.QtWindow()) dialog->setParent(owner, dialog->windowFlags());
    QPointer<QDialog> alive(dialog.get());
    dialog->exec();
    if (!alive) (void)dialog.release();
    form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason);
}

}  // namespace korpel::ui
