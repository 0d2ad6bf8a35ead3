#include "listing/write_listing.h"

#include <cstring>
#include <memory>

#include "listing/analysed_listing.h"
#include "listing/listing_map.h"
#include "program/program_file.h"
#include "program/program_image.h"

namespace korpel {

bool WriteListing(const ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                  ListingSink& sink, const ListingControl& control) {
    if (options.Analysed()) {
        static const std::vector<std::uint8_t> kNone;
        const std::vector<std::uint8_t>& body = image.Body ? *image.Body : kNone;
        const analysis::AnalysedProgram program = analysis::Analyse(body, image.LoadAddress, AnalysisOptionsOf(options, image.Facts));
        return WriteAnalysedListing(program, body, image.FileName, options, comments, sink, control.map,
                                    control.proceed, image.Facts.notes);
    }
    if (control.map) {
        control.map->Clear();
        control.map->SetBody(image.LoadAddress, image.Body ? static_cast<std::int64_t>(image.Body->size()) : 0);
    }
    ListingWriter writer(options, comments, sink, control);
    writer.WriteHeader(image.FileName, image.LoadAddress, image.Facts.notes);
    if (image.Body) writer.WriteItems(*image.Body, true);
    writer.Finish();
    return !writer.Stopped();
}

bool WriteListing(ProgramFile& file, std::string_view fileName, const ListingOptions& options,
                  const c64::CommentSource& comments, ListingSink& sink, Notice& failure, ListingMap* map) {
    if (options.Analysed() || (map && !file.LengthKnown())) {
        // The analysis sees the whole body; so does a map, which needs its
        // length first.
        ProgramImage image;
        if (!ReadProgram(image, file, failure)) return false;
        image.FileName = std::string(fileName);
        WriteListing(image, options, comments, sink, map);
        return true;
    }
    if (map) {
        map->Clear();
        map->SetBody(file.LoadAddress(), file.BodyLength());
    }
    ListingControl control;
    control.map = map;
    ListingWriter writer(options, comments, sink, control);
    writer.WriteHeader(fileName, file.LoadAddress(), file.Facts.notes);

    // A window holds what is left of the last one (at most two bytes of an
    // unfinished instruction) and the next block of the file. The body ends
    // where its known length is reached, or, for a pipe, where a read finds
    // nothing more.
    constexpr std::size_t kBlock = 64 * 1024;
    auto window = std::make_unique<std::uint8_t[]>(kBlock + 2);
    std::size_t kept = 0;
    std::int64_t left = file.BodyLength();
    bool ended = file.LengthKnown() && left == 0;
    while (!ended || kept > 0) {
        std::size_t n = 0;
        if (!ended) {
            const std::optional<std::size_t> got = file.ReadBody(window.get() + kept, kBlock, failure);
            if (!got) {
                writer.Finish();
                return false;
            }
            n = *got;
            if (file.LengthKnown()) {
                left -= static_cast<std::int64_t>(n);
                ended = left == 0;
            } else {
                ended = n < kBlock;  // a short read is the end of the input
            }
        }
        const std::size_t filled = kept + n;
        const std::size_t taken = writer.WriteItems({window.get(), filled}, ended);
        // The sink's error is the caller's to report; reading on is no use.
        if (writer.Stopped()) break;
        kept = filled - taken;
        std::memmove(window.get(), window.get() + taken, kept);
    }
    writer.Finish();
    return true;
}

}  // namespace korpel
