#include "emulation_options.h"

#include <algorithm>
#include <charconv>

#include "analysis/marks.h"
#include "text/address_text.h"
#include "emulation/keyboard.h"
#include "command_line.h"

namespace korpel::cli {

namespace {

// A count of cycles: decimal digits, 1 to 10^12.
bool ParseCycles(const std::string& value, const std::string& option, std::uint64_t& cycles, std::string& error) {
    std::uint64_t n = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, n);
    if (value.empty() || ec != std::errc() || ptr != end || n == 0 || n > 1'000'000'000'000ull) {
        error = "invalid argument '" + value + "' for '" + option + "': a number of cycles from 1 to 10^12 expected";
        return false;
    }
    cycles = n;
    return true;
}

}  // namespace

bool ApplyEmulationOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error) {
    EmulationOptions& run = line.emulation;
    if (name == "run" || name == "unpack") {
        const auto mode = name == "run" ? EmulationOptions::Mode::Run : EmulationOptions::Mode::Unpack;
        if (run.mode != EmulationOptions::Mode::None && run.mode != mode) {
            error = "the options '--run' and '--unpack' cannot be given together";
            return false;
        }
        run.mode = mode;
        return true;
    }
    if (name == "cycles") {
        run.cyclesGiven = true;
        return ParseCycles(value, "--cycles", run.cycles, error);
    }
    if (name == "trace-run") {
        run.traceRun = true;
        return value.empty() || ParseCycles(value, "--trace-run", run.traceCycles, error);
    }
    if (name == "keys") {
        std::string why;
        if (!emulation::ReadKeys(value, run.keys, why)) {
            error = "invalid argument for '--keys': " + why;
            return false;
        }
        run.keysGiven = true;
        return true;
    }
    if (name == "disk") {
        if (value.empty()) {
            error = "the disk image or folder name is empty";
            return false;
        }
        run.disk = value;
        return true;
    }
    if (name == "save-program") {
        if (value.empty()) {
            error = "the program file name is empty";
            return false;
        }
        run.saveProgram = value;
        return true;
    }
    if (name == "screen") {
        run.screen = true;
        return true;
    }
    if (name == "trace-log") {
        if (value.empty()) {
            error = "the trace log file name is empty";
            return false;
        }
        run.traceLog = value;
        return true;
    }
    std::string why;
    if (name == "watch") {
        // START or START-END
        std::optional<text::AddressRange> range;
        if (value.find('-') == std::string::npos) {
            if (const auto address = text::ParseAddress(value, why)) range = text::AddressRange{*address, *address};
        } else {
            range = text::ParseAddressRange(value, why);
        }
        if (!range) {
            error = "invalid argument for '--watch': " + why;
            return false;
        }
        run.watches.push_back(*range);
        return true;
    }
    // stop-at
    const auto address = text::ParseAddress(value, why);
    if (!address) {
        error = "invalid argument for '--stop-at': " + why;
        return false;
    }
    run.stopAt.push_back(*address);
    return true;
}

bool CheckEmulationOptions(CommandLine& line, std::string& error) {
    EmulationOptions& run = line.emulation;
    const bool running = run.mode != EmulationOptions::Mode::None;
    const std::pair<bool, const char*> runOnly[] = {{!run.stopAt.empty(), "--stop-at"},
                                                     {!run.watches.empty(), "--watch"},
                                                     {run.screen, "--screen"},
                                                     {!run.traceLog.empty(), "--trace-log"}};
    for (const auto& [given, option] : runOnly)
        if (given && run.mode != EmulationOptions::Mode::Run) {
            error = std::string("the option '") + option + "' needs '--run'";
            return false;
        }
    if (run.cyclesGiven && !running) {
        error = "the option '--cycles' needs '--run' or '--unpack'";
        return false;
    }
    if (!run.saveProgram.empty() && run.mode != EmulationOptions::Mode::Unpack) {
        error = "the option '--save-program' needs '--unpack'";
        return false;
    }
    if (run.keysGiven && run.mode != EmulationOptions::Mode::Run) {
        error = "the option '--keys' needs '--run'";
        return false;
    }
    if (run.disk && run.mode != EmulationOptions::Mode::Run && !run.traceRun) {
        error = "the option '--disk' needs '--run' or '--trace-run'";
        return false;
    }
    if (run.traceRun && !line.listing.Analyze) {
        error = "the option '--trace-run' needs '--analyze'";
        return false;
    }
    // The trace log names what it runs as the analysed listing does, with
    // the analysis's own options.
    if (run.mode == EmulationOptions::Mode::Run &&
        ((line.listing.Analyze && run.traceLog.empty() && line.project.empty()) || !line.syntax.empty() ||
         !line.labels.empty() || line.columns || line.directory)) {
        error = "the option '--run' prints a report and takes no listing options";
        return false;
    }
    if (running && line.directory) {
        error = "the option '--unpack' does not apply to '--dir'";
        return false;
    }
    if (running && !line.listing.Entries.empty()) {
        // With a run, --entry says where it starts.
        if (line.listing.Entries.size() > 1) {
            error = "the run starts at one address: '--entry' given more than once";
            return false;
        }
        run.entry = line.listing.Entries.front();
        line.listing.Entries.clear();
        line.hinted = std::any_of(line.listing.Marks.begin(), line.listing.Marks.end(), [](const analysis::Mark& mark) {
            return mark.kind == analysis::MarkKind::Code || mark.kind == analysis::MarkKind::Data;
        });
    }
    return true;
}

}  // namespace korpel::cli
