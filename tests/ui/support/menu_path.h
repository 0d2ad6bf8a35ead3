#pragma once

#include <string>
#include <vector>

class QAction;
class QMenuBar;

namespace korpel::test {

// The action reached through the menu bar by captions as shown, access-key
// marks left out, e.g. {"Options", "Device Comments", "Off"}; null when
// there is none.
QAction* FindMenuAction(QMenuBar* bar, const std::vector<std::string>& path);

}  // namespace korpel::test
