#include "label.h"

#include <QLabel>

namespace korpel::classlib {

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel()) { Label()->setTextFormat(Qt::PlainText); }

QLabel* TLabel::Label() const { return static_cast<QLabel*>(widget_.data()); }

void TLabel::SetCaption(const std::string& caption) {
    Label()->setText(QString::fromStdString(caption));
    FitToText();
}

std::string TLabel::Caption() const { return Label()->text().toStdString(); }

void TLabel::SetFont(const TFont& font) {
    Label()->setFont(ToQFont(font));
    FitToText();
}

void TLabel::SetPosition(int left, int top) {
    bounds_.moveTo(left, top);
    FitToText();
}

void TLabel::FitToText() {
    // The font in force only settles once the label sits in its form, so
    // refit whenever asked.
    Label()->ensurePolished();
    bounds_.setSize(Label()->sizeHint());
    Relayout();
}

}  // namespace korpel::classlib
