#include "references_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "event_dispatch.h"

namespace korpel::ui {

ReferencesPanel::ReferencesPanel(QWidget* parent)
    : ClosablePanel(parent), title_(new QLabel(this)), list_(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout();
    QToolButton* close = MakeCloseButton();
    top->addWidget(title_, 1);
    top->addWidget(close);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    title_->setTextFormat(Qt::PlainText);
    list_->setObjectName(QStringLiteral("references"));
    list_->setUniformItemSizes(true);
    WatchKeys(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Choose(list_->row(item)); });
    hide();
}

void ReferencesPanel::Show(const std::string& title,
                           const std::vector<std::pair<std::int64_t, std::string>>& entries) {
    title_->setText(QString::fromStdString(title));
    list_->clear();
    for (const auto& [line, text] : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(text), list_);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(line));
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    show();
    list_->setFocus(Qt::OtherFocusReason);
}

std::string ReferencesPanel::Title() const { return title_->text().toStdString(); }

void ReferencesPanel::Choose(int row) {
    QListWidgetItem* item = row >= 0 ? list_->item(row) : nullptr;
    if (!item) return;
    const auto line = static_cast<std::int64_t>(item->data(Qt::UserRole).toLongLong());
    classlib::Dispatch([&] {
        if (onChosen) onChosen(line);
    });
}

void ReferencesPanel::OnReturn(Qt::KeyboardModifiers) { Choose(list_->currentRow()); }

}  // namespace korpel::ui
