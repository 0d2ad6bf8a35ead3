#include "source_command.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "source/dialects.h"
#include "source/source_writer.h"
#include "listing/program_source.h"
#include "listing/source_verification.h"
#include "program/listing_sink.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

namespace {

// Hands each block on and, where asked, keeps a copy of the whole text (for
// --verify, which assembles what was written).
class KeepingSink : public program::ListingSink {
public:
    KeepingSink(program::ListingSink& out, std::string* kept) : out_(out), kept_(kept) {}
    void Write(std::string_view block) override {
        out_.Write(block);
        if (kept_) kept_->append(block);
    }
    bool Failed() const override { return out_.Failed(); }

private:
    program::ListingSink& out_;
    std::string* kept_;
};

}  // namespace

bool WriteSourceOutput(const CommandLine& line, const program::ProgramImage& program, std::string& error, std::string* source) {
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
    if (source) source->clear();
    KeepingSink keeping(sink, source);
    std::string why;
    const bool made = listing::WriteProgramSource(body, program.LoadAddress, program.FileName, line.listing,
                                                  line.comments, dialect, keeping, why, program.Facts);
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
