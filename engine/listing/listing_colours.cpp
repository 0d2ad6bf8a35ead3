#include "listing/listing_colours.h"

#include <algorithm>
#include <cmath>

namespace korpel::listing {

namespace {

constexpr double kContrast = 4.5;

double Luminance(const Rgb& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Channels as a view keeps them, in sixteen bits.
Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    auto mix = [t](double x, double y) { return std::round((x * (1 - t) + y * t) * 65535.0) / 65535.0; };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// `wanted`, moved towards the text colour until it reads well on `paper`.
Rgb Readable(const Rgb& wanted, const Rgb& paper, const Rgb& text) {
    for (double t = 0; t <= 1.0; t += 0.1) {
        const Rgb c = Mix(wanted, text, t);
        if (Contrast(c, paper) >= kContrast) return c;
    }
    return text;
}

Rgb Byte(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

}  // namespace

std::array<StyleLook, kStyleCount> ListingLooks(const ListingPalette& p) {
    const Rgb muted = Readable(Mix(p.text, p.base, 0.45), p.base, p.text);
    std::array<StyleLook, kStyleCount> looks;
    looks[kStyleDefault] = {p.text};
    looks[kStyleAddress] = {muted};
    looks[kStyleRawBytes] = {Readable(Mix(p.text, p.base, 0.35), p.base, p.text)};
    looks[kStyleMnemonic] = {Readable(p.link, p.base, p.text), true};
    looks[kStyleOperand] = {p.text};
    looks[kStyleLabel] = {Readable(p.linkVisited, p.base, p.text), true};
    looks[kStyleDirective] = {Readable(p.highlight, p.base, p.text)};
    looks[kStyleComment] = {Readable(Mix(p.link, muted, 0.6), p.base, p.text), false, true};
    return looks;
}

ListingPalette LightListingPalette() {
    return {Byte(0xFF, 0xFF, 0xFF), Byte(0x00, 0x00, 0x00), Byte(0x00, 0x00, 0xFF), Byte(0xFF, 0x00, 0xFF),
            Byte(0x30, 0x8C, 0xC6)};
}

ListingPalette DarkListingPalette() {
    return {Byte(0x1E, 0x1E, 0x1E), Byte(0xE6, 0xE6, 0xE6), Byte(0x5A, 0xA8, 0xF0), Byte(0xD0, 0x7C, 0xF0),
            Byte(0x30, 0x8C, 0xC6)};
}

}  // namespace korpel::listing
