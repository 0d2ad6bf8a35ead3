#include "source_command.h"

#include <cstring>
#include <vector>

#include "command_line.h"
#include "source/dialects.h"
#include "source/source_writer.h"
#include "listing/program_source.h"
#include "program/listing_sink.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

bool WriteSourceOutput(const CommandLine& line, const program::ProgramImage& program, std::string& error) {
    const source::Dialect& dialect = *source::FindDialect(line.syntax);
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = program.Body ? *program.Body : kNoBody;
    auto refused = [&](const std::string& why) {
        error = program.FileName + ": no exact " + std::string(dialect.name) + " source: " + why;
        return false;
    };
    // Refused before the output is touched, so -o's file stays as it was;
    // then the source goes out as it is written, block by block.
    const std::string refusal =
        source::ExportRefusal(dialect, program.LoadAddress, static_cast<std::int64_t>(body.size()));
    if (!refusal.empty()) return refused(refusal);
    OutputFile output;
    if (!line.output.empty() && !output.Open(line.output, error)) return false;
    program::FileSink sink(output.Stream());
    std::string why;
    const bool made = listing::WriteProgramSource(body, program.LoadAddress, program.FileName, line.listing,
                                                  line.comments, dialect, sink, why, program.Facts);
    const bool written = sink.Finish();
    if (!made) {
        output.Close(false, error);
        return refused(why);
    }
    if (!written) {
        error = (line.output.empty() ? std::string("standard output") : line.output) + ": " + std::strerror(sink.Error());
        output.Close(false, error);
        return false;
    }
    return output.Close(true, error);
}

}  // namespace korpel::cli
