// The listing of any program file: the first two bytes are the load address,
// the rest the body, exactly as a file on disk. Every body byte must be
// accounted for, whatever the options: with both columns on, the listing
// read back lists every body byte once, at its address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "c64/device_comments.h"
#include "listed_bytes.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    korpel::program::ProgramImage image;
    image.FileName = "fuzz.prg";
    image.FileSize = static_cast<std::int64_t>(size);
    image.LoadAddress = data[0] + 256 * data[1];
    image.Body.emplace(data + 2, data + size);

    for (int flags = 0; flags < 4; ++flags) {
        korpel::listing::ListingOptions options;
        options.ShowAddresses = flags & 1;
        options.ShowRawBytes = (flags >> 1) & 1;
        korpel::program::StringSink sink;
        korpel::listing::WriteListing(image, options, korpel::c64::LookupDeviceComment, sink);
        // With both columns on every body byte shows as two hex digits, so
        // the listing can never be shorter than that, and it reads back as
        // the body.
        if (flags == 3 && sink.text.size() < 2 * image.Body->size()) std::abort();
        if (flags == 3 && !korpel::fuzz::ListsTheBodyOnce(sink.text, image.LoadAddress, *image.Body)) std::abort();
    }
    return 0;
}
