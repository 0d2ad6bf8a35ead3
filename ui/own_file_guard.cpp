#include "own_file_guard.h"

#include "notice_box.h"

namespace korpel::ui {

bool RefusedAsOwnFile(const korpel::ProgramImage& program, const std::string& path) {
    if (!program.IsLoaded() || !korpel::SameFile(program.Source, path)) return false;
    ShowNoticeBox({"Cannot Save Over the Program!", "File Error",
                   path + ": the program " + program.FileName +
                       " was read from this file, and saving here would destroy it; choose another name"});
    return true;
}

}  // namespace korpel::ui
