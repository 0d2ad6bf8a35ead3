#include "own_file_guard.h"

#include "notice_box.h"
#include "program/own_file.h"

namespace korpel::ui {

bool RefusedAsOwnFile(const korpel::program::ProgramImage& program, const std::string& path) {
    const std::string fault = korpel::program::OwnFileFault(program, path);
    if (fault.empty()) return false;
    ShowNoticeBox({"Cannot Save Over the Program!", "File Error", fault});
    return true;
}

}  // namespace korpel::ui
