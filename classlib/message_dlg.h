#pragma once

#include <string>

#include "modal_responder.h"

namespace korpel::classlib {

// A modal message box of `type` with `buttons`, centred on the screen; the
// result of the button pressed. mtCustom has no icon and the application's
// title as caption. OK (or Yes) is the default button; Cancel (or No)
// answers Esc and the close box.
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, const TMsgDlgButtons& buttons, int helpContext);

}  // namespace korpel::classlib
