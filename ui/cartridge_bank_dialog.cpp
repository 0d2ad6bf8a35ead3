#include "cartridge_bank_dialog.h"

#include "modal_responder.h"
#include "text/address_text.h"

namespace korpel::ui {

using namespace korpel::formats;

std::optional<unsigned> ChooseCartridgeBank(const OpenedFormat& opened) {
    const Cartridge& cartridge = *opened.AsCartridge();
    classlib::ListChoiceRequest request;
    const std::size_t slash = opened.file.path.rfind('/');
    request.caption = "Open from " + (slash == std::string::npos ? opened.file.path : opened.file.path.substr(slash + 1));
    request.heading = "\"" + cartridge.name + "\", hardware type " + std::to_string(cartridge.hardwareType) + " (" +
                      HardwareTypeName(cartridge.hardwareType) + ")";
    const std::vector<unsigned> banks = cartridge.Banks();
    for (unsigned bank : banks) {
        std::string row = "Bank " + std::to_string(bank);
        row.resize(std::max<std::size_t>(row.size(), 10), ' ');
        bool first = true;
        for (const CrtChip& chip : cartridge.chips) {
            if (chip.bank != bank) continue;
            row += (first ? "" : ", ") + text::FormatRange(chip.loadAddress, chip.loadAddress + chip.size - 1);
            first = false;
        }
        request.rows.push_back(row);
    }
    request.footing = std::to_string(banks.size()) + " banks";
    request.selected = 0;
    request.fixedPitch = true;
    const std::optional<int> row = classlib::CurrentModalResponder().AskChoice(request);
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= banks.size()) return std::nullopt;
    return banks[static_cast<std::size_t>(*row)];
}

}  // namespace korpel::ui
