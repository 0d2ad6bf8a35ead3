#include "json_command.h"

#include <nlohmann/json.hpp>

#include "c64/device_comments.h"
#include "command_line.h"
#include "format_listing.h"
#include "image_listing.h"
#include "listing/json_listing.h"
#include "listing/listed_items.h"
#include "output_file.h"
#include "program/program_image.h"

namespace korpel::cli {

namespace {

// What the program was read from, by how the command line named it.
std::string FormatOf(const CommandLine& line) {
    if (line.loadAddress) return "raw";
    if (ListsFromFormat(line) || ListsFromImage(line)) {
        const std::size_t dot = line.program.find_last_of("./");
        if (dot != std::string::npos && line.program[dot] == '.') {
            std::string extension = line.program.substr(dot + 1);
            for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return extension;
        }
        return "image";
    }
    return "prg";
}

}  // namespace

bool WriteJsonOutput(const CommandLine& line, const ProgramImage& program, std::string& error) {
    const CommentSource comments = line.comments ? CommentSource(LookupDeviceComment) : CommentSource();
    const ItemListing listing = ListItems(program, line.listing, comments);
    return WriteTextOutput(line.output, JsonText(ListingJson(program, listing, FormatOf(line))), error);
}

}  // namespace korpel::cli
