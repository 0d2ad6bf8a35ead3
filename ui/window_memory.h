#pragma once

namespace korpel::ui {

class TForm1;

// The main window's size, place, options and keys (keyboard_shortcuts.h), kept in the user's settings
// from one run to the next. Without settings (the first run) the window
// opens as it is designed.
void RestoreWindow(TForm1& form);
void RememberWindow(const TForm1& form);

}  // namespace korpel::ui
