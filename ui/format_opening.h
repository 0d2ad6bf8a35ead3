#pragma once

#include <string>

#include "program_image.h"

namespace korpel::ui {

// File > Open... on a SID tune, cartridge or snapshot (by its extension):
// its warnings shown, a cartridge of several banks asks which one. True
// when loaded; `status` is then the label it goes by ("CART.crt:3").
bool OpenChosenFormat(const std::string& path, korpel::ProgramImage& program, std::string& status);

}  // namespace korpel::ui
