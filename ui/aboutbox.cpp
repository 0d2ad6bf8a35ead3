#include "aboutbox.h"

#include "about_picture.h"

namespace korpel::ui {

namespace {

TLabel* NewLabel(TForm2* form, int left, int top, const char* caption) {
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetPosition(left, top);
    label->SetCaption(caption);
    return label;
}

}  // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
    SetCaption("About...");
    SetBorderStyle(bsToolWindow);
    SetClientSize(213, 127);
    SetPosition(444, 148);
    SetColor(clBtnFace);
    SetFont({"MS Sans Serif", 8});

    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetBounds(5, 5, 71, 76);
    Image1->SetPicture(DrawAboutPicture());

    Label1 = NewLabel(this, 90, 10, "Korpel v1.0b");
    Label1->SetFont({"MS Sans Serif", 8, true});
    Label2 = NewLabel(this, 90, 25, "By the Korpel authors");
    Label3 = NewLabel(this, 5, 85, "Korpel is entirely free of charge.");
    Label4 = NewLabel(this, 5, 100, "Pass it on and help to improve it!");

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetBounds(105, 50, 75, 21);
    Button1->SetCaption("Close");
    Button1->SetTabOrder(0);
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
}

void TForm2::Button1Click(TObject*) { Close(); }

}  // namespace korpel::ui
