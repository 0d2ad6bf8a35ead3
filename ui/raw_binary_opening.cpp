#include "raw_binary_opening.h"

#include "text/address_text.h"
#include "file_dialogs.h"
#include "formats/whole_file.h"
#include "input_query.h"
#include "main.h"
#include "menu.h"
#include "notice_box.h"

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
    std::string typed = address_;
    if (!classlib::InputQuery("Open Raw Binary", "Address of the first byte:", typed)) return;
    std::string why;
    const std::optional<std::uint16_t> address = text::ParseAddress(typed, why);
    if (!address) {
        ShowNoticeBox({"Invalid Address!", "Open Raw Binary", "'" + typed + "': " + why});
        return;
    }
    address_ = typed;
    OpenProgramFile(form_, dialog_->FileName() + "@" + text::FormatAddress(*address), OpenAs::Named);
}

}  // namespace korpel::ui
