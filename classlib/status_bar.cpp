#include "status_bar.h"

#include <QStatusBar>

namespace korpel::classlib {

TStatusBar::TStatusBar(TComponent* owner) : TControl(owner, new QStatusBar()) { SetAlign(alBottom); }

}  // namespace korpel::classlib

namespace korpel::classlib {

QStatusBar* TStatusBar::QtStatusBar() const { return static_cast<QStatusBar*>(widget_.data()); }

}  // namespace korpel::classlib
