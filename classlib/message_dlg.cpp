#include "message_dlg.h"

#include <algorithm>

#include "application.h"

namespace korpel::classlib {

namespace {

bool Has(const TMsgDlgButtons& buttons, TMsgDlgBtn button) {
    return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

std::string CaptionOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return "Warning";
        case mtError: return "Error";
        case mtCustom: break;
    }
    return Application ? Application->Title() : std::string();
}

}  // namespace

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, const TMsgDlgButtons& buttons, int) {
    MessageRequest request;
    request.text = message;
    request.caption = CaptionOf(type);
    request.type = type;
    // Always in the same order, however the set was written.
    for (TMsgDlgBtn button : {mbSave, mbDiscard, mbYes, mbNo, mbOK, mbCancel})
        if (Has(buttons, button)) request.buttons.push_back(button);
    if (request.buttons.empty()) request.buttons.push_back(mbOK);

    request.defaultButton = Has(buttons, mbSave) ? mbSave
                            : Has(buttons, mbOK) ? mbOK
                            : Has(buttons, mbYes) ? mbYes
                                                  : request.buttons.front();
    request.escapeButton = Has(buttons, mbCancel) ? mbCancel
                           : Has(buttons, mbNo)   ? mbNo
                                                  : request.buttons.back();
    return CurrentModalResponder().AskMessage(request);
}

}  // namespace korpel::classlib
