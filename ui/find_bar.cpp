#include "find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "event_dispatch.h"

namespace korpel::ui {

FindBar::FindBar(QWidget* parent)
    : ClosablePanel(parent), edit_(new QLineEdit(this)), matchCase_(new QCheckBox(QStringLiteral("Match &case"), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    label->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("findText"));
    edit_->setClearButtonEnabled(true);
    WatchKeys(edit_);
    auto* next = new QToolButton(this);
    next->setText(QStringLiteral("Next"));
    next->setToolTip(QStringLiteral("Find Next (F3)"));
    auto* previous = new QToolButton(this);
    previous->setText(QStringLiteral("Previous"));
    previous->setToolTip(QStringLiteral("Find Previous (Shift+F3)"));
    QToolButton* close = MakeCloseButton();
    layout->addWidget(label);
    layout->addWidget(edit_, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(matchCase_);
    layout->addWidget(close);
    connect(next, &QToolButton::clicked, this, [this] { Find(true); });
    connect(previous, &QToolButton::clicked, this, [this] { Find(false); });
    hide();
}

void FindBar::Open() {
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

std::string FindBar::Text() const { return edit_->text().toStdString(); }

void FindBar::SetText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

bool FindBar::MatchCase() const { return matchCase_->isChecked(); }

void FindBar::SetMatchCase(bool on) { matchCase_->setChecked(on); }

void FindBar::Find(bool forward) {
    classlib::Dispatch([&] {
        if (onFind) onFind(Text(), forward, MatchCase());
    });
}

void FindBar::OnReturn(Qt::KeyboardModifiers modifiers) { Find(!(modifiers & Qt::ShiftModifier)); }

}  // namespace korpel::ui
