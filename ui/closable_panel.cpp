#include "closable_panel.h"

#include <QKeyEvent>
#include <QToolButton>

namespace korpel::ui {

ClosablePanel::ClosablePanel(QWidget* parent) : QWidget(parent) {}

void ClosablePanel::Close() {
    hide();
    if (onClosed) onClosed();
}

QToolButton* ClosablePanel::MakeCloseButton() {
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(QStringLiteral("Close (Esc)"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
    return close;
}

void ClosablePanel::WatchKeys(QWidget* widget) {
    watched_ = widget;
    widget->installEventFilter(this);
}

bool ClosablePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            OnReturn(key->modifiers());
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
