#include "run_command.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "command_line.h"
#include "debugging/run_request.h"
#include "emulation/unpack.h"
#include "listing/run_options.h"
#include "output_file.h"
#include "program/program_image.h"
#include "program/write_whole_file.h"

namespace korpel::cli {

bool WriteRunReport(const CommandLine& line, const program::ProgramImage& program, std::string& error) {
    const EmulationOptions& run = line.emulation;
    debugging::RunRequest request;
    request.entry = run.entry;
    request.cycles = run.cycles;
    request.stopAt = run.stopAt;
    request.watches = run.watches;
    request.keys = run.keys;
    request.disk = run.disk;
    request.wholeScreen = run.screen;
    // The trace log goes to its file as the output does: whole or not at all.
    OutputFile log;
    std::string logError;
    if (!run.traceLog.empty()) {
        if (!log.Open(run.traceLog, error)) return false;
        request.names = line.listing;
        request.traceLog = [&](std::string_view text) {
            errno = 0;
            if (std::fwrite(text.data(), 1, text.size(), log.Stream()) == text.size()) return true;
            logError = run.traceLog + ": " + std::strerror(errno != 0 ? errno : EIO);
            return false;
        };
    }
    const std::optional<std::string> report = debugging::RunReportOf(program, request, error);
    if (!report) return false;
    if (!run.traceLog.empty()) {
        if (!logError.empty()) {
            error = logError;
            log.Close(false, logError);
            return false;
        }
        if (!log.Close(true, error)) return false;
    }
    return WriteTextOutput(line.output, *report, error);
}

namespace {

bool SaveProgram(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (const int code = program::WriteWholeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        error = path + ": " + std::strerror(code);
        return false;
    }
    return true;
}

}  // namespace

bool UnpackForListing(CommandLine& line, program::ProgramImage& program, std::string& error) {
    if (const std::optional<std::string> refused = listing::UnpackRefusal(program)) {
        error = program.FileName + ": " + *refused;
        return false;
    }
    emulation::UnpackRequest request;
    std::string why;
    request.entry = listing::RunEntry(program, line.emulation.entry, why);  // empty: Unpack says why
    request.cycleBudget = line.emulation.cycles;
    const emulation::UnpackResult result =
        emulation::Unpack(static_cast<std::uint16_t>(program.LoadAddress), *program.Body, request);
    if (!result.unpacked) {
        error = program.FileName + ": " + result.error;
        return false;
    }
    if (!line.emulation.saveProgram.empty() && !SaveProgram(line.emulation.saveProgram, result.ProgramFileBytes(), error))
        return false;
    program = listing::UnpackedImage(program, result);
    listing::AddUnpackNotes(line.listing, result);
    if (!line.listing.Analyze) line.listing.Entries.clear();  // the plain listing takes no entries
    return true;
}

void TraceForListing(CommandLine& line, const program::ProgramImage& program) {
    std::optional<std::uint16_t> entry = line.emulation.entry;
    if (line.emulation.mode == EmulationOptions::Mode::Unpack && !line.listing.Entries.empty())
        entry = line.listing.Entries.back();  // the unpacked program starts where the run jumped
    listing::AddTraceFindings(program, line.listing, line.emulation.traceCycles, entry, line.emulation.disk);
}

}  // namespace korpel::cli
