// korpel-list: the listing of a program file on standard output or in a
// file, byte for byte what the windows show, for scripts and diffs.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/hints.h"
#include "text/address_text.h"
#include "command_line.h"
#include "c64/device_comments.h"
#include "ending_signals.h"
#include "json_command.h"
#include "listed_input.h"
#include "label_file.h"
#include "web/html_listing.h"
#include "listing/listing_map.h"
#include "listing/run_options.h"
#include "listing/write_listing.h"
#include "opening/program_input.h"
#include "output_file.h"
#include "program/program_file.h"
#include "program/program_image.h"
#include "picture_command.h"
#include "project_command.h"
#include "project/texts_in_instructions.h"
#include "run_command.h"
#include "run_files.h"
#include "source_command.h"

#ifndef KORPEL_VERSION
#define KORPEL_VERSION "unknown"
#endif

namespace {

constexpr const char* kName = "korpel-list";

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
    return 1;
}

// Text on standard output; a full disk or a closed pipe is a failure here
// as anywhere.
int Print(const std::string& text) {
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout))
        return Fail(std::string("standard output: ") + std::strerror(errno != 0 ? errno : EIO));
    return 0;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kName, message.c_str(), kName);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korpel;
    using korpel::cli::CommandLine;

    cli::CleanUpOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine line;
    std::string error;
    if (!cli::ParseCommandLine(args, line, error)) return UsageError(error);
    if (line.action == CommandLine::Action::Help) return Print(cli::UsageText());
    if (line.action == CommandLine::Action::Version) return Print(cli::VersionText(KORPEL_VERSION));

    // Nothing the run reads may be written over, however it is named.
    if (!cli::CheckRunFiles(line, error)) return Fail(error);
    if (line.directory) return cli::RunDirectory(line, kName);
    cli::ListedInput listed;
    if (!cli::ReadListedInput(line, listed, error)) return Fail(error);

    // The program's bytes come from a file, standard input, an image, a
    // tune, a cartridge, a snapshot or several joined; from here on all are
    // listed alike.
    const program::ShowNotice warnNotice = [](const program::Notice& notice) {
        std::fprintf(stderr, "%s: warning: %s\n", kName, notice.detail.c_str());
    };
    program::Notice failure;
    std::optional<program::ProgramFile> program = cli::OpenListedProgram(line, listed, warnNotice, failure);
    if (!program) return Fail(failure.detail);

    // The listing must never take the program's place, however either is
    // named (a link, another path, the shell's >>).
    const std::string input = opening::InputName(listed.meaning, !listed.also.empty());
    if (!line.output.empty() && program->SameFileAs(line.output))
        return Fail(line.output + ": the output file is " + input);
    if (line.output.empty() && program->SameFileAs(STDOUT_FILENO)) return Fail("standard output is " + input);
    if (!line.labels.empty() && program->SameFileAs(line.labels))
        return Fail(line.labels + ": the label file is " + input);
    if (!line.labels.empty() && !line.output.empty() && program::SameFile(program::IdentityOf(line.output), line.labels))
        return Fail(line.labels + ": the label file is the output file");
    if (!line.labels.empty() && line.output.empty() && program::SameFile(program::IdentityOf(STDOUT_FILENO), line.labels))
        return Fail(line.labels + ": the label file is standard output");

    if (!line.emulation.saveProgram.empty() && program->SameFileAs(line.emulation.saveProgram))
        return Fail(line.emulation.saveProgram + ": the unpacked program file is " + input);
    if (const std::string& log = line.emulation.traceLog; !log.empty()) {
        if (program->SameFileAs(log)) return Fail(log + ": the trace log is " + input);
        if (!line.output.empty() && program::SameFile(program::IdentityOf(line.output), log))
            return Fail(log + ": the trace log is the output file");
        if (line.output.empty() && program::SameFile(program::IdentityOf(STDOUT_FILENO), log))
            return Fail(log + ": the trace log is standard output");
    }

    // The analysis, the source and a run see the whole body; the plain
    // listing streams it in flat memory.
    std::optional<program::ProgramImage> whole;
    if (line.picture.mode) {
        program::ProgramImage image;
        if (!program::ReadProgram(image, *program, failure)) return Fail(failure.detail);
        const auto warn = [](const std::string& text) { std::fprintf(stderr, "%s: warning: %s\n", kName, text.c_str()); };
        return cli::WritePictureOutput(line, image, warn, error) ? 0 : Fail(error);
    }
    const bool runs = line.emulation.mode != cli::EmulationOptions::Mode::None || line.emulation.traceRun;
    if (line.listing.Analysed() || !line.syntax.empty() || runs || line.html) {
        whole.emplace();
        if (!program::ReadProgram(*whole, *program, failure)) return Fail(failure.detail);
        const auto warn = [](const std::string& text) { std::fprintf(stderr, "%s: warning: %s\n", kName, text.c_str()); };
        if (!cli::ApplyProjectAndLabels(line, listed.project, *whole, warn, error)) return Fail(error);
        if (runs)
            if (const std::optional<std::string> refused = listing::RunRefusal(*whole, line.listing))
                return Fail(whole->FileName + ": " + *refused);
        if (line.emulation.mode == cli::EmulationOptions::Mode::Run)
            return cli::WriteRunReport(line, *whole, error) ? 0 : Fail(error);
        if (line.emulation.mode == cli::EmulationOptions::Mode::Unpack && !cli::UnpackForListing(line, *whole, error))
            return Fail(error);
        if (line.emulation.traceRun) cli::TraceForListing(line, *whole);
        if (line.listing.Analyze) {
            const std::string wrong =
                analysis::CheckHints(listing::AnalysisOptionsOf(line.listing), whole->LoadAddress, whole->BodyLength());
            if (!wrong.empty()) return UsageError(whole->FileName + ": " + wrong);
        }
        // Source and JSON have no map of the listing to find the comments
        // and notes inside instructions by; the text listing's map does.
        if (listed.project && (!line.syntax.empty() || line.json))
            for (const std::string& w : project::TextsInsideInstructions(*listed.project, line.project, *whole->Body,
                                                                         whole->LoadAddress, line.listing))
                warn(w);
        if (!line.syntax.empty()) {
            std::string source;
            if (!cli::WriteSourceOutput(line, *whole, error, &source)) return Fail(error);
            return line.verify ? cli::ReportVerification(line, *whole, source) : 0;
        }
        if (line.json) return cli::WriteJsonOutput(line, *whole, opening::FormatName(listed.meaning), error) ? 0 : Fail(error);
    }

    cli::OutputFile output;
    if (!line.output.empty() && !output.Open(line.output, error)) return Fail(error);

    const c64::CommentSource comments = line.comments ? c64::CommentSource(c64::LookupDeviceComment) : c64::CommentSource();
    program::FileSink sink(output.Stream());
    // Only the label file needs the map; the plain listing streams in flat memory without it.
    listing::ListingMap map;
    const bool projectTexts = whole && listed.project && (!listed.project->Comments().empty() || !listed.project->Notes().empty());
    listing::ListingMap* const mapped = line.labels.empty() && !projectTexts ? nullptr : &map;
    const bool read = line.html ? (web::WriteHtmlListing(*whole, line.listing, comments, sink, mapped), true)
                      : whole   ? (listing::WriteListing(*whole, line.listing, comments, sink, mapped), true)
                                : listing::WriteListing(*program, program->Name(), line.listing, comments, sink, failure, mapped);
    const bool written = sink.Finish();
    if (!read) {
        output.Close(false, error);
        return Fail(failure.detail);
    }
    if (!written) {
        error = std::string(line.output.empty() ? "standard output" : line.output) + ": " +
                std::strerror(sink.Error());
        output.Close(false, error);
        return Fail(error);
    }
    if (projectTexts)
        for (const std::string& w : project::TextsInsideInstructions(*listed.project, line.project, *whole->Body,
                                                                     whole->LoadAddress, line.listing.Undocumented != 0,
                                                                     project::InstructionsOf(map)))
            std::fprintf(stderr, "%s: warning: %s\n", kName, w.c_str());
    if (!line.labels.empty() && !cli::WriteLabelFile(line.labels, map, error)) {
        output.Close(false, error);
        return Fail(error);
    }
    if (!output.Close(true, error)) return Fail(error);
    return 0;
}
