#pragma once

#include <string>

#include "control.h"

class QLabel;
class QStatusBar;

namespace korpel::classlib {

// A strip along the bottom of its form, showing one line of text that
// stays until it is replaced (menus passing over it leave it alone).
class TStatusBar : public TControl {
public:
    explicit TStatusBar(TComponent* owner);

    void SetSimpleText(const std::string& text);
    std::string SimpleText() const;
    QStatusBar* QtStatusBar() const;

private:
    QLabel* label_;
};

}  // namespace korpel::classlib
