#include "source_command.h"

#include <cstring>
#include <new>
#include <vector>

#include "command_line.h"
#include "export/dialects.h"
#include "export/program_source.h"
#include "listing_sink.h"
#include "output_file.h"
#include "program_file.h"

namespace korpel::cli {

bool WriteSourceOutput(const CommandLine& line, ProgramFile& program, std::string& error) {
    const source::Dialect& dialect = *source::FindDialect(line.syntax);
    std::vector<std::uint8_t> body;
    try {
        body.resize(static_cast<std::size_t>(program.BodyLength()));
    } catch (const std::bad_alloc&) {
        error = line.program + ": the body is too large to hold in memory";
        return false;
    }
    for (std::size_t done = 0; done < body.size();) {
        Notice failure;
        const auto read = program.ReadBody(body.data() + done, body.size() - done, failure);
        if (!read) {
            error = failure.detail;
            return false;
        }
        if (*read == 0) {
            body.resize(done);
            break;
        }
        done += *read;
    }
    // Refused before the output is touched, so -o's file stays as it was.
    StringSink text;
    std::string why;
    if (!source::WriteProgramSource(body, program.LoadAddress(), line.program, line.listing, line.comments, dialect,
                                    text, why)) {
        error = line.program + ": no exact " + std::string(dialect.name) + " source: " + why;
        return false;
    }
    OutputFile output;
    if (!line.output.empty() && !output.Open(line.output, error)) return false;
    FileSink sink(output.Stream());
    sink.Write(text.text);
    if (!sink.Finish()) {
        error = (line.output.empty() ? std::string("standard output") : line.output) + ": " +
                std::strerror(sink.Error());
        output.Close(false, error);
        return false;
    }
    return output.Close(true, error);
}

}  // namespace korpel::cli
