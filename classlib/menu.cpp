#include "menu.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "access_keys.h"
#include "event_dispatch.h"

namespace korpel::classlib {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(new QAction()) {
    QObject::connect(action_, &QAction::triggered, [this] { Clicked(); });
}

TMenuItem::TMenuItem(TComponent* owner, QMenuBar* bar) : TComponent(owner), container_(bar) {}

TMenuItem::~TMenuItem() {
    for (TMenuItem* item : items_) item->parent_ = nullptr;
    if (parent_) {
        auto& siblings = parent_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    delete action_.data();
    delete menu_.data();
    for (auto& [index, group] : groups_) delete group.data();
}

namespace {

// A separator is a line and nothing else: styles draw a separator's text
// beside its line.
QString ShownText(const std::string& caption, const std::string& marked) {
    return caption == "-" ? QString() : QString::fromStdString(marked);
}

}  // namespace

void TMenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (action_) action_->setSeparator(caption == "-");
    if (parent_)
        parent_->RethinkAccessKeys();
    else if (action_)
        action_->setText(ShownText(caption, caption));
}

void TMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    if (checked && radio_ && parent_)
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this && sibling->radio_ && sibling->groupIndex_ == groupIndex_) sibling->checked_ = false;
    if (parent_)
        parent_->SyncMarks();
    else
        SyncAction();
}

void TMenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (action_) action_->setEnabled(enabled);
}

void TMenuItem::SetRadioItem(bool radio) {
    radio_ = radio;
    UpdateGroup();
}

void TMenuItem::SetGroupIndex(int index) {
    groupIndex_ = index;
    UpdateGroup();
}

void TMenuItem::Add(TMenuItem* item) {
    item->parent_ = this;
    items_.push_back(item);
    if (item->action_) Container()->addAction(item->action_);
    item->UpdateGroup();
    RethinkAccessKeys();
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (index < 0 || index >= Count()) {
        Add(item);
        return;
    }
    TMenuItem* before = items_[static_cast<std::size_t>(index)];
    item->parent_ = this;
    items_.insert(items_.begin() + index, item);
    if (item->action_) Container()->insertAction(before->action_, item->action_);
    item->UpdateGroup();
    RethinkAccessKeys();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::SetShortCut(const QKeySequence& key) {
    if (action_) action_->setShortcut(key);
}

QWidget* TMenuItem::Container() {
    if (!container_) {
        menu_ = new QMenu();
        action_->setMenu(menu_.data());
        container_ = menu_.data();
    }
    return container_;
}

void TMenuItem::Clicked() {
    // Qt has just toggled the check mark of a checkable action; the marks
    // are the handlers' to set, so put them back first.
    if (parent_)
        parent_->SyncMarks();
    else
        SyncAction();
    Dispatch([this] {
        if (OnClick) OnClick(this);
    });
}

void TMenuItem::RethinkAccessKeys() {
    std::vector<std::string> captions;
    for (TMenuItem* item : items_) captions.push_back(item->caption_);
    const std::vector<std::string> marked = WithAccessKeys(captions);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->action_) items_[i]->action_->setText(ShownText(items_[i]->caption_, marked[i]));
}

QActionGroup* TMenuItem::GroupFor(int index) {
    QPointer<QActionGroup>& group = groups_[index];
    if (!group) {
        group = new QActionGroup(nullptr);
        // Exclusive in look (radio marks); which item is checked is ours.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    return group;
}

void TMenuItem::UpdateGroup() {
    if (!action_) return;
    action_->setActionGroup(radio_ && parent_ ? parent_->GroupFor(groupIndex_) : nullptr);
    if (parent_)
        parent_->SyncMarks();
    else
        SyncAction();
}

void TMenuItem::SyncMarks() {
    // Unchecked first, so an exclusive group never sees two checked actions.
    for (TMenuItem* item : items_)
        if (!item->checked_) item->SyncAction();
    for (TMenuItem* item : items_)
        if (item->checked_) item->SyncAction();
}

void TMenuItem::SyncAction() {
    if (!action_) return;
    action_->setCheckable(checked_ || radio_);
    action_->setChecked(checked_);
}

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), bar_(new QMenuBar()) {
    items_ = new TMenuItem(this, bar_.data());
}

TMainMenu::~TMainMenu() {
    DestroyComponents();
    delete bar_.data();
}

}  // namespace korpel::classlib
