#include "references_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "event_dispatch.h"

namespace korpel::ui {

ReferencesPanel::ReferencesPanel(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), list_(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout();
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(QStringLiteral("Close (Esc)"));
    close->setAutoRaise(true);
    top->addWidget(title_, 1);
    top->addWidget(close);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    title_->setTextFormat(Qt::PlainText);
    list_->setObjectName(QStringLiteral("references"));
    list_->setUniformItemSizes(true);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Choose(list_->row(item)); });
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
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

void ReferencesPanel::Close() {
    hide();
    if (onClosed) onClosed();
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

bool ReferencesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Choose(list_->currentRow());
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korpel::ui
