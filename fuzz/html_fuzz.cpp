// The HTML page of any program file: the first byte picks the listing
// (bit 0 analysed, bit 1 addresses, bit 2 raw bytes, bit 3 the undocumented
// opcodes, bit 4 sprites marked over the body's first 64 bytes), then come
// the load address and the body as in a file on disk. No crash, no hang, and
// a whole page: its start and end, and nothing in it that is no UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/marks.h"
#include "c64/device_comments.h"
#include "web/html_listing.h"
#include "program/program_image.h"

namespace {

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    korpel::program::ProgramImage image;
    image.FileName = "fuzz.prg";
    image.FileSize = static_cast<std::int64_t>(size - 1);
    image.LoadAddress = data[1] + 256 * data[2];
    image.Body.emplace(data + 3, data + size);
    korpel::listing::ListingOptions options;
    options.Analyze = data[0] & 1;
    options.ShowAddresses = (data[0] >> 1) & 1;
    options.ShowRawBytes = (data[0] >> 2) & 1;
    options.Undocumented = (data[0] >> 3) & 1;
    if ((data[0] & 0x11) == 0x11 && image.Body->size() >= 64 && image.LoadAddress + 63 <= 0xFFFF)
        options.Marks.push_back({korpel::analysis::MarkKind::Sprites,
                                 {static_cast<std::uint16_t>(image.LoadAddress),
                                  static_cast<std::uint16_t>(image.LoadAddress + 63)}});
    korpel::program::StringSink page;
    korpel::web::WriteHtmlListing(image, options, korpel::c64::LookupDeviceComment, page);
    const std::string_view text = page.text;
    if (text.rfind("<!DOCTYPE html>\n", 0) != 0 || text.size() < 8 || text.substr(text.size() - 8) != "</html>\n")
        std::abort();
    if (!IsUtf8(text)) std::abort();
    return 0;
}
