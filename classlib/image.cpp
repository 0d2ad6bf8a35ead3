#include "image.h"

#include <QLabel>
#include <QPixmap>

namespace korpel::classlib {

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel()) {
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* TImage::Label() const { return static_cast<QLabel*>(widget_.data()); }

void TImage::SetPicture(const QPixmap& picture) { Label()->setPixmap(picture); }

}  // namespace korpel::classlib
