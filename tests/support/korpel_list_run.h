#pragma once

// Runs the korpel-list executable as a script would, for the tests of the
// command line and of what the window writes beside it.

#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace korpel::test {

struct Outcome {
    int status;  // the exit status, -1 where the run did not exit
    std::string out, err;
};

// Where the run's standard streams lead; by default standard input is the
// test's and standard output a file that is read back.
struct Streams {
    const char* stdoutPath = nullptr;  // instead of the file read back
    bool appendStdout = false;         // as the shell's >>
    const char* stdinPath = nullptr;   // as the shell's <
    const Bytes* stdinPipe = nullptr;  // written into a pipe, as cat x |
};

// korpel-list with `args`, run in `workDir`; its standard error and (unless
// `streams` leads it elsewhere) standard output go through files there.
Outcome KorpelList(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                   const Streams& streams = {});

// `line` split at its spaces, as a shell splits words without quotes.
std::vector<std::string> Words(const std::string& line);

}  // namespace korpel::test
