#include "disassemble.h"

#include <cerrno>
#include <cstring>

#include "program_image.h"
#include "working_file.h"

namespace korpel {

bool Disassemble(const ProgramImage& image, const ListingOptions& options, const CommentSource& comments,
                 WorkingFile& listingFile, ListingView& view, const ShowNotice& show, ListingMap* map) {
    Notice failure;
    std::FILE* file = listingFile.OpenForRewrite(failure);
    if (!file) {
        if (show) show(failure);
        return false;
    }

    FileSink sink(file);
    WriteListing(image, options, comments, sink, map);
    bool complete = sink.Finish();
    int error = sink.Error();
    errno = 0;
    if (std::fclose(file) != 0 && complete) {
        complete = false;
        error = errno != 0 ? errno : EIO;
    }
    // A listing that did not reach the disk whole is never shown as if it had.
    if (!complete) {
        if (show)
            show({"Failed to Write the Listing!", "File Error",
                  listingFile.Path() + ": " + std::strerror(error) + "; the listing is incomplete."});
        return false;
    }

    view.Clear();
    view.LoadFromFile(listingFile.Path());
    return true;
}

}  // namespace korpel
