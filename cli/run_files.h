#pragma once

#include <string>
#include <vector>

namespace korpel::cli {

struct CommandLine;

// A file the run writes, with the words a refusal names it by.
struct RunOutput {
    std::string path;
    const char* role;  // "the output file", "the label file", ...
};

// The files the run writes by name (-o, --labels, --save-program), those
// given; standard output is not among them.
std::vector<RunOutput> RunOutputs(const CommandLine& line);

// Refuses a run that would write over a file it reads besides PROGRAM (the
// project file, the label file given to --import-labels), by file identity
// (another path, a link, a hard link, standard output appended to it), and
// two outputs that are one file. PROGRAM, its image and the --also files are
// checked where they are opened. Returns false with `error` saying which.
bool CheckRunFiles(const CommandLine& line, std::string& error);

}  // namespace korpel::cli
