#include "run_command.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "command_line.h"
#include "analysis/analysed_program.h"
#include "debugging/debug_session.h"
#include "debugging/trace_log.h"
#include "emulation/c64_machine.h"
#include "emulation/run_inputs.h"
#include "emulation/run_report.h"
#include "emulation/start_state.h"
#include "emulation/unpack.h"
#include "listing/listing_options.h"
#include "listing/run_options.h"
#include "output_file.h"
#include "program/program_image.h"
#include "program/replace_file.h"

namespace korpel::cli {

namespace {

// Writes `text` whole to `output`'s stream; false with `error` naming it.
bool WriteAll(OutputFile& output, const std::string& name, std::string_view text, std::string& error) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), output.Stream()) == text.size() &&
                         std::fflush(output.Stream()) == 0;
    if (!written) error = name + ": " + std::strerror(errno != 0 ? errno : EIO);
    return written;
}

}  // namespace

bool WriteRunReport(const CommandLine& line, const ProgramImage& program, std::string& error) {
    const EmulationOptions& run = line.emulation;
    emulation::MachineSetup setup;  // the run's limits, as the report names them
    setup.cycleBudget = run.cycles;
    emulation::RunInputs inputs;
    inputs.keys = run.keys;
    inputs.drive = emulation::DriveForRun(program, run.disk, error);
    if (run.disk && !inputs.drive) return false;

    debugging::DebugSession session;
    for (const std::uint16_t address : run.stopAt) session.SetBreakpoint(address, true);
    session.SetWatches(run.watches);
    if (!session.Start(program, run.entry, inputs, error)) return false;

    // The trace log names what runs as the analysed listing would.
    std::optional<analysis::AnalysedProgram> names;
    std::optional<debugging::TraceLog> log;
    OutputFile logFile;
    std::string logError;
    if (!run.traceLog.empty()) {
        if (!logFile.Open(run.traceLog, error)) return false;
        ListingOptions options = line.listing;
        options.Analyze = 1;
        if (run.entry) options.Entries.push_back(*run.entry);
        names = analysis::Analyse(*program.Body, program.LoadAddress, AnalysisOptionsOf(options, program.Facts));
        log.emplace(*names, [&](std::string_view text) { return WriteAll(logFile, run.traceLog, text, logError); });
        log->Attach(session);
    }
    session.Go(debugging::Goal::Continue);
    const debugging::SessionStop stop = session.Run(run.cycles, setup.wallTime);
    if (log && !log->Finish()) {
        error = logError;
        logFile.Close(false, error);
        return false;
    }
    const std::string report = emulation::RunReport(session.Machine(), stop.machine, setup, run.screen);

    OutputFile output;
    if (!line.output.empty() && !output.Open(line.output, error)) return false;
    if (!WriteAll(output, line.output.empty() ? std::string("standard output") : line.output, report, error)) {
        output.Close(false, error);
        if (log) logFile.Close(false, logError);
        return false;
    }
    if (log && !logFile.Close(true, error)) {
        output.Close(false, logError);
        return false;
    }
    return output.Close(true, error);
}

namespace {

bool SaveProgram(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    ReplacementFile file;
    int code = file.Open(path);
    if (code == 0) code = file.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (code == 0) code = file.Commit();
    if (code != 0) {
        file.Abandon();
        error = path + ": " + std::strerror(code);
        return false;
    }
    return true;
}

}  // namespace

bool UnpackForListing(CommandLine& line, ProgramImage& program, std::string& error) {
    if (const std::optional<std::string> refused = UnpackRefusal(program)) {
        error = program.FileName + ": " + *refused;
        return false;
    }
    emulation::UnpackRequest request;
    request.entry = line.emulation.entry;
    request.cycleBudget = line.emulation.cycles;
    const emulation::UnpackResult result =
        emulation::Unpack(static_cast<std::uint16_t>(program.LoadAddress), *program.Body, request);
    if (!result.unpacked) {
        error = program.FileName + ": " + result.error;
        return false;
    }
    if (!line.emulation.saveProgram.empty() && !SaveProgram(line.emulation.saveProgram, result.ProgramFileBytes(), error))
        return false;
    program = UnpackedImage(program, result);
    AddUnpackNotes(line.listing, result);
    if (!line.listing.Analyze) line.listing.Entries.clear();  // the plain listing takes no entries
    return true;
}

void TraceForListing(CommandLine& line, const ProgramImage& program) {
    std::optional<std::uint16_t> entry = line.emulation.entry;
    if (line.emulation.mode == EmulationOptions::Mode::Unpack && !line.listing.Entries.empty())
        entry = line.listing.Entries.back();  // the unpacked program starts where the run jumped
    AddTraceFindings(program, line.listing, line.emulation.traceCycles, entry, line.emulation.disk);
}

}  // namespace korpel::cli
