#include "listing/disassemble.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "listing/write_listing.h"
#include "program/program_image.h"
#include "program/working_file.h"

namespace korpel::listing {

bool Disassemble(const program::ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                 program::WorkingFile& listingFile, ListingView& view, const program::ShowNotice& show, ListingMap* map) {
    RenderControl control;
    control.map = map;
    return Disassemble(image, options, comments, listingFile, view, show, control) == RenderOutcome::Shown;
}

RenderOutcome Disassemble(const program::ProgramImage& image, const ListingOptions& options, const c64::CommentSource& comments,
                          program::WorkingFile& listingFile, ListingView& view, const program::ShowNotice& show,
                          const RenderControl& control) {
    program::Notice failure;
    std::FILE* file = listingFile.OpenForRewrite(failure);
    if (!file) {
        if (show) show(failure);
        return RenderOutcome::Failed;
    }

    program::FileSink sink(file);
    // Loading into the view takes several times as long as writing.
    constexpr double kWriteShare = 0.2;
    const double body = image.Body && !image.Body->empty() ? static_cast<double>(image.Body->size()) : 1.0;
    bool tooLarge = false;
    bool cancelled = false;
    ListingControl watch;
    watch.map = control.map;
    watch.listed = control.listed;
    if (control.proceed || control.viewLimit != 0)
        watch.proceed = [&](std::uint64_t bodyDone) {
            if (control.viewLimit != 0 && sink.Written() > control.viewLimit) {
                tooLarge = true;
                return false;
            }
            if (control.proceed && !control.proceed(kWriteShare * static_cast<double>(bodyDone) / body)) {
                cancelled = true;
                return false;
            }
            return true;
        };
    WriteListing(image, options, comments, sink, watch);
    bool complete = sink.Finish();
    int error = sink.Error();
    if (control.viewLimit != 0 && sink.Written() > control.viewLimit) tooLarge = true;
    // Part of a listing is no listing: the file keeps none of it.
    if (complete && (tooLarge || cancelled)) {
        cancelled = cancelled && !tooLarge;
        if (::ftruncate(::fileno(file), 0) != 0) {
            complete = false;
            error = errno;
        }
    }
    errno = 0;
    if (std::fclose(file) != 0 && complete) {
        complete = false;
        error = errno != 0 ? errno : EIO;
    }
    // A listing that did not reach the disk whole is never shown as if it had.
    if (!complete) {
        if (show)
            show({"Failed to Write the Listing!", "File Error",
                  listingFile.Path() + ": " + std::strerror(error) + "; the listing is incomplete"});
        return RenderOutcome::Failed;
    }
    if (tooLarge) {
        view.Clear();
        if (show)
            show({"The Listing Is Too Large to Show!", "Listing Too Large",
                  image.FileName + ": the listing is longer than the " + std::to_string(control.viewLimit) +
                      " bytes the window can show; korpel-list writes it to a file"});
        return RenderOutcome::TooLarge;
    }
    if (cancelled) return RenderOutcome::Cancelled;

    if (control.proceed) {
        const auto loading = [&](double loaded) { return control.proceed(kWriteShare + (1 - kWriteShare) * loaded); };
        if (!view.LoadFromFile(listingFile.Path(), loading)) {
            // The view kept its text; the working file keeps none of the new one.
            program::Notice ignored;
            if (std::FILE* again = listingFile.OpenForRewrite(ignored)) std::fclose(again);
            return RenderOutcome::Cancelled;
        }
        return RenderOutcome::Shown;
    }
    view.Clear();
    view.LoadFromFile(listingFile.Path());
    return RenderOutcome::Shown;
}

}  // namespace korpel::listing
