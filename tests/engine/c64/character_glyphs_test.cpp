// What a hex dump shows for a byte, against the Commodore 64 Programmer's
// Reference Guide's tables of PETSCII and screen codes, written out by hand.

#include <gtest/gtest.h>

#include "c64/character_glyphs.h"

namespace korpel::c64 {
namespace {

TEST(CharacterGlyphs, PetsciiAndScreenCodesInBothSets) {
    using V = CharacterView;
    const struct {
        std::uint8_t code;
        V view;
        char32_t glyph;
    } cases[] = {
        {0x41, V::PetsciiUpper, U'A'},   {0x41, V::PetsciiLower, U'a'},   {0x5A, V::PetsciiLower, U'z'},
        {0xC1, V::PetsciiUpper, 0},      {0xC1, V::PetsciiLower, U'A'},   {0xDA, V::PetsciiLower, U'Z'},
        {0x61, V::PetsciiLower, U'A'},   {0x61, V::PetsciiUpper, 0},      {0x40, V::PetsciiUpper, U'@'},
        {0x20, V::PetsciiUpper, U' '},   {0x30, V::PetsciiLower, U'0'},   {0x3F, V::PetsciiUpper, U'?'},
        {0x5C, V::PetsciiUpper, U'£'},   {0x5E, V::PetsciiLower, U'↑'},   {0x5F, V::PetsciiUpper, U'←'},
        {0x5B, V::PetsciiUpper, U'['},   {0x5D, V::PetsciiLower, U']'},   {0x0D, V::PetsciiUpper, 0},
        {0x93, V::PetsciiUpper, 0},      {0xFF, V::PetsciiUpper, U'π'},   {0xA0, V::PetsciiUpper, U' '},
        {0x00, V::ScreenCodes, U'@'},    {0x01, V::ScreenCodes, U'A'},    {0x1A, V::ScreenCodes, U'Z'},
        {0x1C, V::ScreenCodes, U'£'},    {0x20, V::ScreenCodes, U' '},    {0x31, V::ScreenCodes, U'1'},
        {0x81, V::ScreenCodes, U'A'},    {0x41, V::ScreenCodes, 0},       {0xA0, V::ScreenCodes, U' '},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterGlyph(c.code, c.view), c.glyph) << int(c.code) << " as " << int(c.view);
}

}  // namespace
}  // namespace korpel::c64
