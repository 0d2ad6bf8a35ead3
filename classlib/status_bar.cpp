#include "status_bar.h"

#include <QLabel>
#include <QStatusBar>

namespace korpel::classlib {

TStatusBar::TStatusBar(TComponent* owner) : TControl(owner, new QStatusBar()), label_(new QLabel()) {
    SetAlign(alBottom);
    // A permanent widget: a status tip of a menu item would clear a message.
    label_->setTextFormat(Qt::PlainText);
    QtStatusBar()->addWidget(label_, 1);
}

void TStatusBar::SetSimpleText(const std::string& text) { label_->setText(QString::fromStdString(text)); }

std::string TStatusBar::SimpleText() const { return label_->text().toStdString(); }

QStatusBar* TStatusBar::QtStatusBar() const { return static_cast<QStatusBar*>(widget_.data()); }

}  // namespace korpel::classlib
