#pragma once

#include <string>

namespace korpel::classlib {

// Number of command-line arguments after the program's own name.
int ParamCount();
// 0: the full path of the running program's file; 1 up: the arguments as
// given; out of range: empty.
std::string ParamStr(int index);

// The directory part of `path` up to and including its last separator;
// empty when it has none.
std::string ExtractFilePath(const std::string& path);

// Deletes a file; the result says whether it did.
bool DeleteFile(const std::string& path);

// The running program's own file, from the kernel rather than argv[0];
// empty when it cannot be told.
std::string ExecutablePath();

}  // namespace korpel::classlib
