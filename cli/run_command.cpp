#include "run_command.h"

#include <cstring>

#include "command_line.h"
#include "emulation/c64_machine.h"
#include "emulation/run_inputs.h"
#include "emulation/run_report.h"
#include "emulation/start_state.h"
#include "emulation/unpack.h"
#include "listing/run_options.h"
#include "output_file.h"
#include "program/program_image.h"
#include "program/replace_file.h"

namespace korpel::cli {

bool WriteRunReport(const CommandLine& line, const ProgramImage& program, std::string& error) {
    const std::span<const std::uint8_t> body(*program.Body);
    const auto load = static_cast<std::uint16_t>(program.LoadAddress);
    emulation::MachineSetup setup;
    setup.cycleBudget = line.emulation.cycles;
    setup.stopAt = line.emulation.stopAt;
    setup.followBasic = true;
    emulation::RunInputs inputs;
    inputs.keys = line.emulation.keys;
    inputs.drive = emulation::DriveForRun(program, line.emulation.disk, error);
    if (line.emulation.disk && !inputs.drive) return false;
    auto machine = std::make_unique<emulation::C64Machine>();
    emulation::StopInfo stop;
    if (program.Facts.startState) {
        // A snapshot resumes where it was caught (or at --entry).
        emulation::ResumeFrom(*machine, load, body, *program.Facts.startState, line.emulation.entry, &inputs);
        stop = machine->Continue(setup);
    } else {
        std::string why;
        const std::optional<std::uint16_t> entry = RunEntry(program, line.emulation.entry, why);
        if (!entry) {
            error = program.FileName + ": " + why;
            return false;
        }
        stop = emulation::RunProgram(*machine, load, body, *entry, setup, &inputs);
    }
    const std::string report = emulation::RunReport(*machine, stop, setup);

    OutputFile output;
    if (!line.output.empty() && !output.Open(line.output, error)) return false;
    errno = 0;
    const bool written = std::fwrite(report.data(), 1, report.size(), output.Stream()) == report.size() &&
                         std::fflush(output.Stream()) == 0;
    if (!written) {
        error = (line.output.empty() ? std::string("standard output") : line.output) + ": " +
                std::strerror(errno != 0 ? errno : EIO);
        output.Close(false, error);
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
    std::string why;
    request.entry = RunEntry(program, line.emulation.entry, why);  // empty: Unpack says why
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
