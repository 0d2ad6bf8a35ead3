#pragma once

#include "control.h"

class QStatusBar;

namespace korpel::classlib {

// A strip along the bottom of its form; without panels it stays empty.
class TStatusBar : public TControl {
public:
    explicit TStatusBar(TComponent* owner);

    QStatusBar* QtStatusBar() const;
};

}  // namespace korpel::classlib
