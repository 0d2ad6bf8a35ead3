#pragma once

#include <string>

#include <QFont>

namespace korpel::classlib {

enum TFontPitch { fpDefault, fpFixed };

struct TFont {
    std::string Name;
    int Size = 8;  // points
    bool Bold = false;
    TFontPitch Pitch = fpDefault;
};

// The Qt font for `font`, named by the family that really gets used. With
// fpFixed the result is always fixed-pitch: the named family when it is, else
// the closest monospace family, else the system's fixed font.
QFont ToQFont(const TFont& font);

}  // namespace korpel::classlib
