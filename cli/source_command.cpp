#include "source_command.h"

#include <algorithm>
#include <vector>

#include "command_line.h"
#include "source/dialects.h"
#include "listing/program_source.h"
#include "program/listing_sink.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

bool WriteSourceOutput(const CommandLine& line, const program::ProgramImage& program, std::string& error) {
    const source::Dialect& dialect = *source::FindDialect(line.syntax);
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = program.Body ? *program.Body : kNoBody;
    // Refused before the output is touched, so -o's file stays as it was.
    program::StringSink text;
    // Room for the source at once (a few lines of text per 8 bytes of
    // body): growing it by doubling copied it and touched every new page.
    constexpr std::size_t kMostRoom = std::size_t{64} << 20;
    text.text.reserve(std::min(kMostRoom, 16 * body.size() + 4096));
    std::string why;
    if (!listing::WriteProgramSource(body, program.LoadAddress, program.FileName, line.listing, line.comments, dialect,
                                    text, why, program.Facts)) {
        error = program.FileName + ": no exact " + std::string(dialect.name) + " source: " + why;
        return false;
    }
    return WriteTextOutput(line.output, text.text, error);
}

}  // namespace korpel::cli
