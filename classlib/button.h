#pragma once

#include <string>

#include "control.h"
#include "form.h"

class QPushButton;

namespace korpel::classlib {

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);

    TNotifyEvent OnClick;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    QPushButton* QtButton() const;
};

}  // namespace korpel::classlib
