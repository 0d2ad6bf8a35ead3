#include "debugging/run_request.h"

#include "analysis/analysed_program.h"
#include "debugging/debug_session.h"
#include "debugging/trace_log.h"
#include "emulation/run_inputs.h"
#include "emulation/run_report.h"

namespace korpel::debugging {

std::optional<std::string> RunReportOf(const program::ProgramImage& image, const RunRequest& request, std::string& error) {
    emulation::MachineSetup setup;  // the run's limits, as the report names them
    setup.cycleBudget = request.cycles;
    emulation::RunInputs inputs;
    inputs.keys = request.keys;
    inputs.drive = emulation::DriveForRun(image, request.disk, error);
    if (request.disk && !inputs.drive) return std::nullopt;

    DebugSession session;
    for (const std::uint16_t address : request.stopAt) session.SetBreakpoint(address, true);
    session.SetWatches(request.watches);
    if (!session.Start(image, request.entry, inputs, error)) return std::nullopt;

    std::optional<analysis::AnalysedProgram> names;
    std::optional<TraceLog> log;
    if (request.traceLog) {
        listing::ListingOptions options = request.names;
        options.Analyze = 1;
        if (request.entry) options.Entries.push_back(*request.entry);
        names = analysis::Analyse(*image.Body, image.LoadAddress, listing::AnalysisOptionsOf(options, image.Facts));
        log.emplace(*names, request.traceLog);
        log->Attach(session);
    }
    session.Go(Goal::Continue);
    const SessionStop stop = session.Run(request.cycles, setup.wallTime);
    if (log) log->Finish();
    return emulation::RunReport(session.Machine(), stop.machine, setup, request.wholeScreen);
}

}  // namespace korpel::debugging
