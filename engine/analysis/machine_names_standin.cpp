// Temporary until the ROM name tables arrive.
#include "machine_names.h"

namespace korpel::analysis {

std::string_view MachineNameOf(int address) {
    switch (address) {
        case 0xFFD2: return "CHROUT";
        case 0xFFE4: return "GETIN";
        case 0xFFCF: return "CHRIN";
        case 0x0314: return "CINV";
        case 0x0090: return "STATUS";
        case 0xD020: return "EXTCOL";
        default: return {};
    }
}

}  // namespace korpel::analysis
