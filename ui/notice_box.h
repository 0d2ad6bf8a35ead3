#pragma once

#include "program/notice.h"

namespace korpel::ui {

// Shows an engine notice in the application's message box: its text and
// caption, its detail as secondary text, and an OK button.
void ShowNoticeBox(const korpel::program::Notice& notice);

}  // namespace korpel::ui
