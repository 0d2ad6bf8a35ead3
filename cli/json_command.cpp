#include "json_command.h"

#include <nlohmann/json.hpp>

#include "c64/device_comments.h"
#include "command_line.h"
#include "listing/json_listing.h"
#include "listing/listed_items.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

bool WriteJsonOutput(const CommandLine& line, const program::ProgramImage& program, const std::string& format,
                     std::string& error) {
    const c64::CommentSource comments = line.comments ? c64::CommentSource(c64::LookupDeviceComment) : c64::CommentSource();
    const listing::ItemListing listing = listing::ListItems(program, line.listing, comments);
    return WriteTextOutput(line.output, listing::JsonText(listing::ListingJson(program, listing, format)), error);
}

}  // namespace korpel::cli
