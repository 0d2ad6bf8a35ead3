#pragma once

#include <string>

#include "control.h"
#include "font.h"

class QLabel;

namespace korpel::classlib {

// A line of text that sizes itself to its caption.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Its own font instead of the form's.
    void SetFont(const TFont& font);
    // Left and top; the size follows the text.
    void SetPosition(int left, int top);

private:
    void Placed() override { FitToText(); }
    QLabel* Label() const;
    void FitToText();
};

}  // namespace korpel::classlib
