#include "json_command.h"

#include <cstring>

#include "c64/device_comments.h"
#include "command_line.h"
#include "listing/json_listing.h"
#include "output_file.h"
#include "program/listing_sink.h"
#include "program/program_image.h"

namespace korpel::cli {

bool WriteJsonOutput(const CommandLine& line, const program::ProgramImage& program, const std::string& format,
                     std::string& error) {
    const c64::CommentSource comments = line.comments ? c64::CommentSource(c64::LookupDeviceComment) : c64::CommentSource();
    OutputFile output;
    if (!line.output.empty() && !output.Open(line.output, error)) return false;
    program::FileSink sink(output.Stream());
    listing::WriteListingJson(program, line.listing, comments, format, sink);
    if (!sink.Finish()) {
        error = (line.output.empty() ? std::string("standard output") : line.output) + ": " + std::strerror(sink.Error());
        output.Close(false, error);
        return false;
    }
    return output.Close(true, error);
}

}  // namespace korpel::cli
