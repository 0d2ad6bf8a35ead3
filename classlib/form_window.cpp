#include "form_window.h"

#include <algorithm>

#include <QCloseEvent>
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

}  // namespace korpel::classlib
