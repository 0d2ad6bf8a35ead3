#include "raw_binary_opening.h"

#include "file_dialogs.h"
#include "main_window.h"
#include "menu.h"

namespace korpel::ui {

RawBinaryOpening::RawBinaryOpening(TForm1& form)
    : TComponent(&form), form_(form), dialog_(new classlib::TOpenDialog(this)) {
    dialog_->SetTitle("Open Raw Binary");
    dialog_->SetFilter("All Files|*|Binary files|*.bin;*.rom");
    // Right after Open..., which it is a kind of.
    OpenRawBinary1 = new classlib::TMenuItem(this);
    OpenRawBinary1->SetCaption("Open Ra&w Binary...");
    OpenRawBinary1->OnClick = [this](classlib::TObject*) { OpenRawBinaryClick(); };
    form.File1->Insert(form.File1->IndexOf(form.Open1) + 1, OpenRawBinary1);
}

void RawBinaryOpening::OpenRawBinaryClick() {
    if (!dialog_->Execute()) return;
    OpenProgramFile(form_, dialog_->FileName(), OpenAs::ChosenRaw);
}

}  // namespace korpel::ui
