#pragma once

#include <string>

#include "component.h"

namespace korpel::classlib {
class TMenuItem;
class TOpenDialog;
}

namespace korpel::ui {

class TForm1;

// File > Open Raw Binary...: a file without load-address bytes, whose first
// byte's address the window's chooser asks for. It then goes by the name
// "FILE@$ADDR", so Reload and Open Recent come back to it the same way.
class RawBinaryOpening : public classlib::TComponent {
public:
    explicit RawBinaryOpening(TForm1& form);

    classlib::TMenuItem* OpenRawBinary1;

private:
    void OpenRawBinaryClick();

    TForm1& form_;
    classlib::TOpenDialog* dialog_;
};

}  // namespace korpel::ui
