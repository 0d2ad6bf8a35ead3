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
    // The default button of its form answers Return and Enter wherever the
    // focus is, and is drawn as such.
    void SetDefault(bool isDefault);
    bool Default() const;
    QPushButton* QtButton() const;
};

}  // namespace korpel::classlib
