#pragma once

#include <string>

#include "graphics/indexed_picture.h"

namespace korpel::graphics {

// The largest side of a PNG written, in pixels after scaling.
inline constexpr int kMaxPngSide = 16384;

// The picture as a PNG with the C64 palette, each pixel `scale` x `scale`.
// Returns false with `error` saying why when it cannot be encoded (too
// large, an empty picture).
bool EncodePng(const IndexedPicture& picture, int scale, std::string& png, std::string& error);

// Writes the PNG to `path`, replacing the file only once it is complete;
// on failure returns false with `error` naming the file and the reason.
bool WritePngFile(const std::string& path, const IndexedPicture& picture, int scale, std::string& error);

}  // namespace korpel::graphics
