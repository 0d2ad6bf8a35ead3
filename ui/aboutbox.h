#pragma once

#include "button.h"
#include "form.h"
#include "image.h"
#include "label.h"

namespace korpel::ui {

using namespace korpel::classlib;

// The About box: the program's name and version, a picture and the terms on
// which it may be passed on.
class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* Owner);

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TButton* Button1;

    void Button1Click(TObject* Sender);
    // The design's places, moved only as far as the text needs: inside the
    // style's layout margins, each line below the one above it, and the box
    // as large as what it holds, whatever the font and the scale.
    void FitToText();
};

}  // namespace korpel::ui
