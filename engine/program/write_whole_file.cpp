#include "program/write_whole_file.h"

#include "program/replace_file.h"

namespace korpel::program {

int WriteWholeFile(const std::string& path, std::string_view bytes) {
    ReplacementFile file;
    int error = file.Open(path);
    if (error == 0) error = file.Write(bytes);
    if (error == 0) error = file.Commit();
    if (error != 0) file.Abandon();
    return error;
}

}  // namespace korpel::program
