#include "format_opening.h"

#include "cartridge_bank_dialog.h"
#include "formats/format_file.h"
#include "notice_box.h"

namespace korpel::ui {

bool OpenFormat(const korpel::images::NameMeaning& meaning, korpel::ProgramImage& program, std::string& status) {
    Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(meaning.path, failure);
    if (!opened) {
        ShowNoticeBox(failure);
        return false;
    }
    for (const Notice& warning : opened->warnings) ShowNoticeBox(warning);
    std::optional<unsigned> bank = meaning.bank;
    if (meaning.kind == korpel::images::NameMeaning::Kind::CartridgeBanks && opened->cartridge &&
        opened->cartridge->Banks().size() > 1) {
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
