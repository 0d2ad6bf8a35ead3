#pragma once

namespace korpel::classlib {

// While a menu is open, a key without Ctrl, Alt or Meta is the menu's (its
// access keys, arrows, Return and Escape), never a shortcut of the window
// behind it: Qt would otherwise fire a one-letter shortcut of the widget
// that had the keyboard before the menu opened. Installed once per
// application; calling it again does nothing.
void KeepPlainKeysForOpenMenus();

}  // namespace korpel::classlib
