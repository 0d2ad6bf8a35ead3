#include "listing/run_options.h"

#include <span>

#include "emulation/run_report.h"
#include "emulation/run_inputs.h"
#include "emulation/trace_run.h"
#include "machines/machine_choice.h"

namespace korpel::listing {

std::optional<std::uint16_t> RunEntry(const program::ProgramImage& image, std::optional<std::uint16_t> given, std::string& why) {
    if (given) return given;
    const program::FileFacts& facts = image.Facts;
    if (facts.startState) return facts.startState->pc;
    if (facts.start) return facts.start;
    static const std::vector<std::uint8_t> kNone;
    const std::span<const std::uint8_t> body(image.Body ? *image.Body : kNone);
    const auto load = static_cast<unsigned>(image.LoadAddress);
    const unsigned at = facts.loadedAt.value_or(load);
    if (at < load || at - load > body.size()) return emulation::ProgramEntry(static_cast<std::uint16_t>(load), body, why);
    return emulation::ProgramEntry(static_cast<std::uint16_t>(at), body.subspan(at - load), why);
}

std::string AddTraceFindings(const program::ProgramImage& image, ListingOptions& options, std::uint64_t cycles,
                             std::optional<std::uint16_t> entry, const std::optional<std::string>& disk) {
    if (!image.Body) return "no program to run";
    if (const std::optional<std::string> refused = RunRefusal(image, options)) return "not traced: " + *refused;
    const std::span<const std::uint8_t> body(*image.Body);
    const auto load = static_cast<std::uint16_t>(image.LoadAddress);
    // A snapshot resumes where it was caught.
    const program::StartState* state = image.Facts.startState ? &*image.Facts.startState : nullptr;
    std::string why;
    entry = RunEntry(image, entry, why);
    if (!entry) return "not traced: " + why;
    // A program opened from a disk image has its disk in drive 8.
    emulation::RunInputs inputs;
    std::string error;
    inputs.drive = emulation::DriveForRun(image, disk, error);
    if (disk && !inputs.drive) return "not traced: " + error;
    const emulation::TraceFindings found = emulation::TraceRun(load, body, *entry, cycles, state, &inputs);
    options.Entries.insert(options.Entries.end(), found.executed.begin(), found.executed.end());
    for (const auto& [first, last] : found.data) options.Marks.push_back({analysis::MarkKind::Data, {first, last}});
    options.HeaderNotes.insert(options.HeaderNotes.end(), found.notes.begin(), found.notes.end());
    return "traced by running " + emulation::GroupedNumber(found.cycles) + " cycles: " +
           emulation::GroupedNumber(found.executed.size()) + " instruction starts; " + found.stopReason;
}

std::optional<std::string> RunRefusal(const program::ProgramImage& image, const ListingOptions& options) {
    static const std::vector<std::uint8_t> kNone;
    const machines::MachineChoice machine =
        machines::ChooseMachine(options.Machine, image.LoadAddress, image.Body ? *image.Body : kNone);
    std::string refusal = machines::NotModelled(machine.id);
    if (refusal.empty()) return std::nullopt;
    return refusal;
}

std::optional<std::string> UnpackRefusal(const program::ProgramImage& image) {
    if (image.Facts.startState) return std::string("a snapshot is not unpacked: it resumes where it was caught");
    return std::nullopt;
}

program::ProgramImage UnpackedImage(const program::ProgramImage& packed, const emulation::UnpackResult& result) {
    program::ProgramImage image;
    image.FileName = packed.FileName;
    image.LoadAddress = result.loadAddress;
    image.Body = result.body;
    image.FileSize = static_cast<std::int64_t>(result.body.size()) + 2;
    return image;
}

void AddUnpackNotes(ListingOptions& options, const emulation::UnpackResult& result) {
    options.HeaderNotes.push_back(result.HeaderLine());
    // A BASIC program's SYS may lead outside what was unpacked.
    if (result.entry >= result.loadAddress && static_cast<std::size_t>(result.entry - result.loadAddress) < result.body.size())
        options.Entries.push_back(result.entry);
}

}  // namespace korpel::listing
