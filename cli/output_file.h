#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "program/replace_file.h"

namespace korpel::cli {

// Where the listing goes: standard output, or a named file that is replaced
// only once the listing is complete, so a failed run never leaves a
// truncated listing under the name asked for (see ReplacementFile: a link
// stays a link, a device is written in place).
class OutputFile {
public:
    OutputFile() = default;  // standard output
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Prepares `path`; on failure returns false with `error` naming it.
    bool Open(const std::string& path, std::string& error);

    std::FILE* Stream() const { return stream_; }

    // Finishes the output; with `complete` false the partial text is thrown
    // away. Returns false with `error` when the text did not reach its place.
    bool Close(bool complete, std::string& error);

private:
    std::FILE* stream_ = stdout;
    std::string path_;  // the name asked for; empty for standard output
    program::ReplacementFile file_;
};

// Writes `text` whole to `path`, or to standard output when `path` is
// empty, as OutputFile does. Returns false with `error` naming the file and
// the reason; then nothing has been put in its place.
bool WriteTextOutput(const std::string& path, std::string_view text, std::string& error);

}  // namespace korpel::cli
