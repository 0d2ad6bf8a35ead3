#include "graphics/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "graphics/c64_palette.h"
#include "program/replace_file.h"

namespace korpel::graphics {

namespace {

// libpng reports through callbacks; these keep its words and its output.
struct Encoding {
    std::string* png;
    std::string error;
};

void Append(png_structp writer, png_bytep data, png_size_t length) {
    auto* encoding = static_cast<Encoding*>(png_get_io_ptr(writer));
    encoding->png->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

void OnError(png_structp writer, png_const_charp message) {
    auto* encoding = static_cast<Encoding*>(png_get_error_ptr(writer));
    encoding->error = message ? message : "libpng failed";
    png_longjmp(writer, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The libpng part: no object with a destructor lives here, as libpng's
// errors jump back to this frame. Returns false when libpng failed.
bool Encode(Encoding& encoding, const IndexedPicture& picture, int scale, png_byte* row, std::size_t rowBytes) {
    const int width = picture.width * scale, height = picture.height * scale;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnError, OnWarning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!writer || !info) {
        png_destroy_write_struct(&writer, nullptr);
        encoding.error = "out of memory for the PNG";
        return false;
    }
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, &encoding, Append, NoFlush);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[kColourCount];
    for (int i = 0; i < kColourCount; ++i) {
        const Rgb& c = C64Palette()[static_cast<std::size_t>(i)];
        palette[i] = {c.red, c.green, c.blue};
    }
    png_set_PLTE(writer, info, palette, kColourCount);
    png_write_info(writer, info);
    for (int y = 0; y < height; ++y) {
        std::memset(row, 0, rowBytes);
        const std::uint8_t* source = &picture.pixels[static_cast<std::size_t>(y / scale) * picture.width];
        for (int x = 0; x < width; ++x) {
            const png_byte colour = source[x / scale] & 0x0F;
            row[x / 2] |= x % 2 == 0 ? static_cast<png_byte>(colour << 4) : colour;
        }
        png_write_row(writer, row);
    }
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

}  // namespace

bool EncodePng(const IndexedPicture& picture, int scale, std::string& png, std::string& error) {
    png.clear();
    if (picture.width <= 0 || picture.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    if (scale < 1 || picture.width > kMaxPngSide / scale || picture.height > kMaxPngSide / scale) {
        error = "the picture would be " + std::to_string(std::int64_t{picture.width} * scale) + " x " +
                std::to_string(std::int64_t{picture.height} * scale) + " pixels, more than " +
                std::to_string(kMaxPngSide) + " a side";
        return false;
    }
    // One row of packed 4-bit pixels.
    std::vector<png_byte> row(static_cast<std::size_t>((picture.width * scale + 1) / 2));
    Encoding encoding{&png, {}};
    if (!Encode(encoding, picture, scale, row.data(), row.size())) {
        error = encoding.error;
        png.clear();
        return false;
    }
    return true;
}

bool WritePngFile(const std::string& path, const IndexedPicture& picture, int scale, std::string& error) {
    std::string png;
    if (!EncodePng(picture, scale, png, error)) {
        error = path + ": " + error;
        return false;
    }
    program::ReplacementFile file;
    int failed = file.Open(path);
    if (failed == 0) failed = file.Write(png);
    if (failed == 0) failed = file.Commit();
    if (failed != 0) {
        file.Abandon();
        error = path + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

}  // namespace korpel::graphics
