#include "button.h"

#include <QPushButton>

#include "event_dispatch.h"

namespace korpel::classlib {

TButton::TButton(TComponent* owner) : TControl(owner, new QPushButton()) {
    QObject::connect(QtButton(), &QPushButton::clicked, [this] {
        Dispatch([this] {
            if (OnClick) OnClick(this);
        });
    });
}

QPushButton* TButton::QtButton() const { return static_cast<QPushButton*>(widget_.data()); }

void TButton::SetCaption(const std::string& caption) { QtButton()->setText(QString::fromStdString(caption)); }

std::string TButton::Caption() const { return QtButton()->text().toStdString(); }

void TButton::SetDefault(bool isDefault) { QtButton()->setDefault(isDefault); }

bool TButton::Default() const { return QtButton()->isDefault(); }

}  // namespace korpel::classlib
