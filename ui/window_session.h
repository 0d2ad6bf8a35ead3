#pragma once

#include <optional>
#include <string>

#include "listing/listing_options.h"
#include "program/program_image.h"
#include "program/working_file.h"

namespace korpel::ui {

// What the main window works on, for the life of the window, which owns it:
// the program shown, the options it is listed with, where Korpel runs from,
// the working file the listing goes through.
struct WindowSession {
    korpel::program::ProgramImage ProgramImage;
    korpel::listing::ListingOptions ListingOptions;
    std::string ProgramDirectory;  // with its trailing separator
    // The working file: ProgramDirectory followed by "tmp", or the user's own
    // private file where that cannot be created. Set up by FormCreate.
    std::optional<korpel::program::WorkingFile> ListingFile;
    // Set while the view is empty because the listing was too long for it,
    // so that Save As does not write the empty view as if it were the listing.
    bool ListingTooLarge = false;
};

}  // namespace korpel::ui
