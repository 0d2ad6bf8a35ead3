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
};

}  // namespace korpel::ui
