#pragma once

namespace korpel::listing {

// The parts of a listing line that the window's view colours, and the HTML
// page after it.
enum ListingStyle : char {
    kStyleDefault,
    kStyleAddress,
    kStyleRawBytes,
    kStyleMnemonic,
    kStyleOperand,
    kStyleLabel,
    kStyleDirective,
    kStyleComment,
    kStyleCount
};

// The style of each of the `length` bytes of `line` (no line break), into
// `styles`: the fields are found by their places in a listing with the
// address and raw-byte columns as given.
void StyleListingLine(const char* line, int length, bool addresses, bool rawBytes, char* styles);

}  // namespace korpel::listing
