#include "form_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "control.h"
#include "form.h"

namespace korpel::classlib {

FormClientArea::FormClientArea(QWidget* parent) : QWidget(parent) {}

void FormClientArea::SetDesignSize(const QSize& size) {
    design_ = size;
    updateGeometry();
    resize(size);
}

void FormClientArea::Add(TControl* control) {
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) controls_.push_back(control);
    Relayout(control);
}

void FormClientArea::Remove(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void FormClientArea::Relayout(TControl* control) { control->ApplyLayout(size(), design_); }

void FormClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (TControl* control : controls_) control->ApplyLayout(size(), design_);
}

FormWindow::FormWindow(TForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form), layout_(new QVBoxLayout(this)), clientArea_(new FormClientArea(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(clientArea_);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (form_.CloseRequested())
        event->accept();
    else
        event->ignore();
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    const Qt::WindowFlags flags = windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowMinimizeButtonHint)) return;
    // Some window managers offer minimise whatever the hints say, and take
    // a dialog's owner along; without a task bar both would be lost.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isMinimized())
            owner->showNormal();
        showNormal();
        activateWindow();
    });
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    form_.WindowMoved();
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                for (QPushButton* button : findChildren<QPushButton*>())
                    if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                        button->click();
                        return;
                    }
                break;
            case Qt::Key_Escape:
                if (form_.Modal()) {
                    form_.Close();
                    return;
                }
                break;
            default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace korpel::classlib
