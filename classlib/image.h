#pragma once

#include "control.h"

class QLabel;
class QPixmap;

namespace korpel::classlib {

// A picture shown unscaled from the control's top-left corner.
class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    void SetPicture(const QPixmap& picture);

private:
    QLabel* Label() const;
};

}  // namespace korpel::classlib
