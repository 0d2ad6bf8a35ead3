#include "program/own_file.h"

namespace korpel::program {

std::string OwnFileFault(const ProgramImage& program, const std::string& path) {
    if (!program.IsLoaded() || !SameFile(program.Source, path)) return {};
    return path + ": the program " + program.FileName +
           " was read from this file, and saving here would destroy it; choose another name";
}

}  // namespace korpel::program
