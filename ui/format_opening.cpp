#include "format_opening.h"

#include "cartridge_bank_dialog.h"
#include "formats/format_file.h"
#include "notice_box.h"

namespace korpel::ui {

bool OpenChosenFormat(const std::string& path, korpel::ProgramImage& program, std::string& status) {
    Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(path, failure);
    if (!opened) {
        ShowNoticeBox(failure);
        return false;
    }
    for (const Notice& warning : opened->warnings) ShowNoticeBox(warning);
    std::optional<unsigned> bank;
    if (opened->cartridge && opened->cartridge->Banks().size() > 1) {
        bank = ChooseCartridgeBank(*opened);
        if (!bank) return false;
    }
    if (!formats::LoadFormatProgram(program, *opened, bank, failure)) {
        ShowNoticeBox(failure);
        return false;
    }
    status = program.FileName;
    return true;
}

}  // namespace korpel::ui
