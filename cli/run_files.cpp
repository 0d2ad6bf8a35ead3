#include "run_files.h"

#include <unistd.h>

#include "command_line.h"
#include "program/file_identity.h"

namespace korpel::cli {

std::vector<RunOutput> RunOutputs(const CommandLine& line) {
    std::vector<RunOutput> outputs;
    if (!line.output.empty()) outputs.push_back({line.output, "the output file"});
    if (!line.labels.empty()) outputs.push_back({line.labels, "the label file"});
    if (!line.emulation.saveProgram.empty()) outputs.push_back({line.emulation.saveProgram, "the unpacked program file"});
    return outputs;
}

bool CheckRunFiles(const CommandLine& line, std::string& error) {
    struct Input {
        const std::string& path;
        const char* what;
    };
    const Input inputs[] = {
        {line.project, "the project file"},
        {line.importLabels, "the file given to --import-labels"},
    };
    const std::vector<RunOutput> outputs = RunOutputs(line);
    for (const Input& input : inputs) {
        if (input.path.empty()) continue;
        const program::FileIdentity identity = program::IdentityOf(input.path);
        for (const RunOutput& output : outputs) {
            if (program::SameFile(identity, output.path)) {
                error = output.path + ": " + output.role + " is " + input.what;
                return false;
            }
        }
        if (line.output.empty() && program::SameFile(identity, STDOUT_FILENO)) {
            error = std::string("standard output is ") + input.what;
            return false;
        }
    }
    return true;
}

}  // namespace korpel::cli
