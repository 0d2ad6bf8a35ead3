#include "listing/write_listing.h"

#include <cstring>
#include <memory>

#include "listing/analysed_listing.h"
#include "listing/listed_program.h"
#include "listing/listing_map.h"
#include "listing/machine_comments.h"
#include "program/program_file.h"
#include "program/program_image.h"

namespace korpel::listing {

namespace {

// The header's notes: the file's, then which machine the listing is for
// when that is not the C64 by default.
std::vector<std::string> NotesWith(const std::vector<std::string>& notes, const machines::MachineChoice& machine) {
    std::vector<std::string> all = notes;
    if (const std::string note = machine.Note(); !note.empty()) all.push_back(note);
    return all;
}

}  // namespace

bool WriteListing(const program::ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                  program::ListingSink& sink, const ListingControl& control) {
    static const std::vector<std::uint8_t> kNone;
    const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNone;
    if (options.Analysed()) {
        analysis::AnalysedProgram program = analysis::Analyse(body, image.LoadAddress, AnalysisOptionsOf(options, image.Facts));
        const c64::CommentSource machineComments = CommentsFor(program.machine.id, comments);
        const std::vector<std::string> notes = NotesWith(image.Facts.notes, program.machine);
        if (!control.listed) {
            const bool whole = WriteAnalysedListing(program, body, image.FileName, options, machineComments, sink,
                                                    control.map, control.proceed, notes, control.lines, control.marks);
            if (control.marks) control.marks->program = std::move(program);
            return whole;
        }
        *control.listed = MakeListedProgram(std::move(program), body);
        const ListedProgram& listed = **control.listed;
        const bool whole = WriteAnalysedListing(listed.program, body, image.FileName, options, machineComments, sink,
                                                control.map, control.proceed, notes, control.lines, control.marks,
                                                &listed.references);
        if (control.marks) control.marks->program = listed.program;
        return whole;
    }
    if (control.listed) control.listed->reset();
    if (control.map) {
        control.map->Clear();
        control.map->SetBody(image.LoadAddress, image.Body ? static_cast<std::int64_t>(image.Body->size()) : 0);
    }
    const machines::MachineChoice machine = machines::ChooseMachine(options.Machine, image.LoadAddress, body);
    const c64::CommentSource machineComments = CommentsFor(machine.id, comments);
    ListingWriter writer(options, machineComments, sink, control);
    writer.WriteHeader(image.FileName, image.LoadAddress, NotesWith(image.Facts.notes, machine));
    if (image.Body) writer.WriteItems(*image.Body, true);
    writer.Finish();
    return !writer.Stopped();
}

bool WriteListing(program::ProgramFile& file, std::string_view fileName, const ListingOptions& options,
                  const c64::CommentSource& comments, program::ListingSink& sink, program::Notice& failure, ListingMap* map) {
    if (options.Analysed() || (map && !file.LengthKnown())) {
        // The analysis sees the whole body; so does a map, which needs its
        // length first.
        program::ProgramImage image;
        if (!program::ReadProgram(image, file, failure)) return false;
        image.FileName = std::string(fileName);
        WriteListing(image, options, comments, sink, map);
        return true;
    }
    if (map) {
        map->Clear();
        map->SetBody(file.LoadAddress(), file.BodyLength());
    }
    // A window holds what is left of the last one (at most two bytes of an
    // unfinished instruction) and the next block of the file. The body ends
    // where its known length is reached, or, for a pipe, where a read finds
    // nothing more. The first block, all of the body the 16-bit address
    // space holds, tells the machine before the header is written.
    constexpr std::size_t kBlock = 64 * 1024;
    auto window = std::make_unique<std::uint8_t[]>(kBlock + 2);
    std::size_t kept = 0;
    std::int64_t left = file.BodyLength();
    bool ended = file.LengthKnown() && left == 0;
    bool readFailed = false;
    // Reads the next block behind what is kept; its length, 0 at the end.
    auto readBlock = [&]() -> std::size_t {
        if (ended) return 0;
        const std::optional<std::size_t> got = file.ReadBody(window.get() + kept, kBlock, failure);
        if (!got) {
            readFailed = true;
            return 0;
        }
        if (file.LengthKnown()) {
            left -= static_cast<std::int64_t>(*got);
            ended = left == 0;
        } else {
            ended = *got < kBlock;  // a short read is the end of the input
        }
        return *got;
    };
    bool pending = !ended;  // a block read and not yet listed
    std::size_t n = readBlock();

    const machines::MachineChoice machine =
        machines::ChooseMachine(options.Machine, file.LoadAddress(), {window.get(), n});
    const c64::CommentSource machineComments = CommentsFor(machine.id, comments);
    ListingControl control;
    control.map = map;
    ListingWriter writer(options, machineComments, sink, control);
    writer.WriteHeader(fileName, file.LoadAddress(), NotesWith(file.Facts.notes, machine));
    while (pending || (!readFailed && (!ended || kept > 0))) {
        if (!pending) n = readBlock();
        pending = false;
        if (readFailed) break;
        const std::size_t filled = kept + n;
        const std::size_t taken = writer.WriteItems({window.get(), filled}, ended);
        // The sink's error is the caller's to report; reading on is no use.
        if (writer.Stopped()) break;
        kept = filled - taken;
        std::memmove(window.get(), window.get() + taken, kept);
    }
    writer.Finish();
    return !readFailed;
}

}  // namespace korpel::listing
