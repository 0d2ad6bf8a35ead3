#pragma once

namespace korpel::classlib {

// What ended a modal run: the button pressed, or the form's ModalResult.
using TModalResult = int;

inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrSave = 8;
inline constexpr TModalResult mrDiscard = 9;

}  // namespace korpel::classlib
