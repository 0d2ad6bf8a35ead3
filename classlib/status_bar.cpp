#include "status_bar.h"

#include <QStatusBar>

namespace korpel::classlib {

TStatusBar::TStatusBar(TComponent* owner) : TControl(owner, new QStatusBar()) { SetAlign(alBottom); }

}  // namespace korpel::classlib
