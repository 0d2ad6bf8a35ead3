#pragma once

#include <string>

#include "images/image_argument.h"
#include "program/program_image.h"

namespace korpel::ui {

// A SID tune, cartridge or snapshot as `meaning` names it: its warnings
// shown; for CartridgeBanks (File > Open...) a cartridge of several banks
// asks which one. True when loaded; `status` is then the label it goes by
// ("CART.crt:3").
bool OpenFormat(const korpel::images::NameMeaning& meaning, korpel::ProgramImage& program, std::string& status);

}  // namespace korpel::ui
