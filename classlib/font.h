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
// fpFixed the result always draws fixed-pitch: the named family when it
// does, else the first of the monospace families Debian desktops ship that
// is installed, else the system's fixed font, else any installed family
// that draws so.
QFont ToQFont(const TFont& font);

// Whether `font` draws every character of a listing equally wide, which is
// what its columns need. This is judged by the widths themselves: a font's
// spacing flag may say otherwise (fontconfig calls Noto Sans Mono
// dual-width for its wide symbols, and Qt then does not call it fixed-pitch).
bool DrawsFixedPitch(const QFont& font);

}  // namespace korpel::classlib
