#pragma once

#include <map>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>

#include "component.h"
#include "form.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace korpel::classlib {

// One item of a menu: a command, a check or radio item, a separator ("-") or
// a submenu. A click fires OnClick and changes no check mark by itself.
// Items get their access keys automatically from their captions.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    TNotifyEvent OnClick;

    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption_; }
    // Checking a radio item clears the other radio items of its group under
    // the same parent.
    void SetChecked(bool checked);
    bool Checked() const { return checked_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetRadioItem(bool radio);
    bool RadioItem() const { return radio_; }
    void SetGroupIndex(int index);
    int GroupIndex() const { return groupIndex_; }
    // The key that chooses the item from anywhere in its window, shown beside
    // its caption.
    void SetShortCut(const QKeySequence& key);

    // Appends a child; the item becomes a submenu.
    void Add(TMenuItem* item);
    // Puts a child before the one now at `index` (Count(): at the end).
    void Insert(int index, TMenuItem* item);
    int IndexOf(const TMenuItem* item) const;
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    TMenuItem* Parent() const { return parent_; }

    // The Qt action that stands for the item in its parent menu.
    QAction* QtAction() const { return action_; }

private:
    friend class TMainMenu;
    TMenuItem(TComponent* owner, QMenuBar* bar);

    QWidget* Container();
    void Clicked();
    void RethinkAccessKeys();
    void UpdateGroup();
    void SyncMarks();
    void SyncAction();
    QActionGroup* GroupFor(int index);

    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool radio_ = false;
    int groupIndex_ = 0;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
    QPointer<QWidget> container_;  // the submenu, or the menu bar for the root
    std::map<int, QPointer<QActionGroup>> groups_;
};

// A form's menu bar.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    // The items of the bar itself.
    TMenuItem* Items() const { return items_; }
    QMenuBar* QtMenuBar() const { return bar_; }

private:
    QPointer<QMenuBar> bar_;
    TMenuItem* items_;
};

}  // namespace korpel::classlib
