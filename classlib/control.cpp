#include "control.h"

#include <algorithm>

#include "form.h"
#include "form_window.h"

namespace korpel::classlib {

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {}

TControl::~TControl() {
    if (parent_) parent_->ClientArea()->Remove(this);
    delete widget_.data();
}

void TControl::SetParent(TForm* parent) {
    if (parent_) parent_->ClientArea()->Remove(this);
    parent_ = parent;
    if (!parent_ || !widget_) return;
    widget_->setParent(parent_->ClientArea());
    parent_->ClientArea()->Add(this);
    widget_->show();
    Placed();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    bounds_ = QRect(left, top, width, height);
    Relayout();
}

void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
    Relayout();
}

void TControl::SetAlign(TAlign align) {
    align_ = align;
    Relayout();
}

void TControl::Relayout() {
    if (parent_) parent_->ClientArea()->Relayout(this);
}

void TControl::ApplyLayout(const QSize& size, const QSize& design) {
    if (!widget_) return;
    if (align_ == alBottom) {
        widget_->setGeometry(0, size.height() - bounds_.height(), size.width(), bounds_.height());
        return;
    }
    // Each anchored side keeps the distance it had at the design size.
    const int rightGap = design.width() - (bounds_.x() + bounds_.width());
    const int bottomGap = design.height() - (bounds_.y() + bounds_.height());
    int x = bounds_.x(), w = bounds_.width();
    if (anchors_ & akRight) {
        if (anchors_ & akLeft)
            w = size.width() - rightGap - x;
        else
            x = size.width() - rightGap - w;
    }
    int y = bounds_.y(), h = bounds_.height();
    if (anchors_ & akBottom) {
        if (anchors_ & akTop)
            h = size.height() - bottomGap - y;
        else
            y = size.height() - bottomGap - h;
    }
    widget_->setGeometry(x, y, std::max(0, w), std::max(0, h));
}

}  // namespace korpel::classlib
