#include "source_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "source/dialects.h"
#include "listing/program_source.h"
#include "listing/source_verification.h"
#include "program/listing_sink.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

bool WriteSourceOutput(const CommandLine& line, const program::ProgramImage& program, std::string& error, std::string* source) {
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
    if (!WriteTextOutput(line.output, text.text, error)) return false;
    if (source) *source = std::move(text.text);
    return true;
}

int ReportVerification(const CommandLine& line, const program::ProgramImage& program, const std::string& source) {
    const source::Dialect& dialect = *source::FindDialect(line.syntax);
    std::vector<std::uint8_t> file = {static_cast<std::uint8_t>(program.LoadAddress & 0xFF),
                                      static_cast<std::uint8_t>(program.LoadAddress >> 8 & 0xFF)};
    if (program.Body) file.insert(file.end(), program.Body->begin(), program.Body->end());
    const listing::SourceVerification verdict = listing::VerifySource(dialect, source, file);
    std::fprintf(stderr, "korpel-list: %s\n", verdict.message.c_str());
    // What the assembler said, its last lines, to show why.
    if (!verdict.log.empty()) {
        constexpr int kShown = 20;
        std::size_t from = verdict.log.size() - 1;  // the last line's end, past its own line break
        int lines = 0;
        while (from > 0 && !(verdict.log[from - 1] == '\n' && ++lines == kShown)) --from;
        std::fputs(verdict.log.c_str() + from, stderr);
        if (verdict.log.back() != '\n') std::fputc('\n', stderr);
    }
    switch (verdict.outcome) {
        case listing::SourceVerification::Outcome::Verified: return 0;
        case listing::SourceVerification::Outcome::NotInstalled: return 3;
        default: return 1;
    }
}

}  // namespace korpel::cli
