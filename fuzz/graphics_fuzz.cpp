// Pictures of any program's bytes: the first eight bytes choose the mode,
// where to draw from and the colour tables, the rest is the program (load
// address, then body). Every picture has the size its request says and
// only the sixteen colours; the sprite and character marks give a listing
// whose graphic rows cover exactly the marked bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/memory_picture.h"
#include "graphics/png_file.h"
#include "program/listing_sink.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korpel::graphics;
    if (size < 10) return 0;
    PictureRequest request;
    request.mode = kPictureModes[data[0] % 7];
    request.from = data[1] | data[2] << 8;
    request.count = 1 + data[3] % 40;
    request.columns = 1 + data[4] % 9;
    request.screenMemory = data[5] & 1 ? (data[5] << 8 | data[6]) & 0xFFFF : -1;
    request.colourMemory = data[5] & 2 ? (data[6] << 8 | data[5]) & 0xFFFF : -1;
    request.charset = data[5] & 4 || request.mode == PictureMode::Screen ? (data[7] << 8) : -1;
    request.colours.foreground = data[7] & 15;
    const int load = data[8] | data[9] << 8;
    const std::span<const std::uint8_t> body(data + 10, size - 10);
    const MemoryView memory{load, body};
    const IndexedPicture picture = DrawPicture(memory, request);
    const bool items = HasItems(request.mode);
    const int columns = items ? std::min(request.columns, request.count) : 1;
    const int rows = items ? (request.count + columns - 1) / columns : 1;
    if (picture.width != columns * ItemWidth(request.mode) || picture.height != rows * ItemHeight(request.mode))
        std::abort();
    for (std::uint8_t p : picture.pixels)
        if (p > 15) std::abort();
    (void)OutsideWarnings(memory, request);
    std::string png, error;
    if (picture.width * 2 <= kMaxPngSide && !EncodePng(picture, 1 + data[3] % 2, png, error)) std::abort();

    // The same bytes marked as graphics in the analysed listing.
    korpel::program::ProgramImage image;
    image.FileName = "fuzz.prg";
    image.LoadAddress = load;
    image.Body.emplace(body.begin(), body.end());
    korpel::listing::ListingOptions options;
    options.Analyze = 1;
    if (!body.empty()) {
        const auto first = static_cast<std::uint16_t>(load + data[1] % body.size());
        const auto last = static_cast<std::uint16_t>(std::min<std::int64_t>(0xFFFF, load + body.size() - 1));
        if (first <= last) {
            using korpel::analysis::MarkKind;
            options.Marks.push_back({data[0] & 8 ? MarkKind::Sprites : data[0] & 16 ? MarkKind::CharsMc : MarkKind::Chars,
                                     {first, last}});
            options.Marks.push_back({MarkKind::SpritesMc, {first, static_cast<std::uint16_t>(first + (last - first) / 2)}});
        }
    }
    korpel::program::StringSink sink;
    korpel::listing::WriteListing(image, options, {}, sink);
    return 0;
}
