#include "own_file_guard.h"

#include "notice_box.h"

namespace korpel::ui {

bool RefusedAsOwnFile(const korpel::ProgramImage& program, const std::string& path) {
    if (!program.IsLoaded() || !korpel::SameFile(program.Source, path)) return false;
    ShowNoticeBox({"Cannot Save Over the Program!", "File Error",
                   path + ": it is the file " + program.FileName +
                       " was read from, which saving there would destroy; choose another name"});
    return true;
}

}  // namespace korpel::ui
