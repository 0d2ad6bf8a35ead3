#include "c64/basic_tokens.h"
#include "text/hex_text.h"

#include <cctype>
#include <optional>

namespace korpel::c64 {

namespace {

// Names of the control characters, after the key or colour each stands for
// in the Commodore 64 User's Guide's CHR$ code table.
struct ControlName {
    std::uint8_t code;
    const char* name;
};

constexpr ControlName kControlNames[] = {
    {0x05, "wht"},   {0x08, "lock"},  {0x09, "unlock"}, {0x0D, "return"},       {0x0E, "lower"},
    {0x11, "down"},  {0x12, "rvs on"}, {0x13, "home"},  {0x14, "del"},          {0x1C, "red"},
    {0x1D, "right"}, {0x1E, "grn"},   {0x1F, "blu"},    {0x81, "orng"},         {0x85, "f1"},
    {0x86, "f3"},    {0x87, "f5"},    {0x88, "f7"},     {0x89, "f2"},           {0x8A, "f4"},
    {0x8B, "f6"},    {0x8C, "f8"},    {0x8D, "shift return"}, {0x8E, "upper"},  {0x90, "blk"},
    {0x91, "up"},    {0x92, "rvs off"}, {0x93, "clr"},  {0x94, "inst"},         {0x95, "brn"},
    {0x96, "lred"},  {0x97, "gry1"},  {0x98, "gry2"},   {0x99, "lgrn"},         {0x9A, "lblu"},
    {0x9B, "gry3"},  {0x9C, "pur"},   {0x9D, "left"},   {0x9E, "yel"},          {0x9F, "cyn"},
    {0xA0, "shift space"},
};

using text::kHexDigits;

}  // namespace

const char* BasicKeyword(std::uint8_t token) {
    std::size_t length = 0;
    return KeywordAt(BasicVersion::V2, {&token, 1}, length);
}

// The readable form of a PETSCII character, always plain ASCII:
//   $20-$5B, $5D       as themselves ($41-$5A are the upper-case letters)
//   $5C, $5E, $5F      {pound}, ^ (up arrow), {left arrow}
//   $C1-$DA, $61-$7A   {shift-A} to {shift-Z}: a shifted letter
//   $FF                {pi}
//   control codes      {clr}, {rvs on}, {wht}, ... by name
//   anything else      {$XX}: graphics and codes without a name
// PETSCII has no braces, so a '{' always opens an escape.
std::string ReadablePetscii(std::uint8_t c) {
    if (c >= 0x20 && c <= 0x5D && c != 0x5C) return std::string(1, static_cast<char>(c));
    if (c == 0x5C) return "{pound}";
    if (c == 0x5E) return "^";
    if (c == 0x5F) return "{left arrow}";
    if ((c >= 0xC1 && c <= 0xDA) || (c >= 0x61 && c <= 0x7A))
        return std::string("{shift-") + static_cast<char>('A' + (c & 0x1F) - 1) + "}";
    if (c == 0xFF) return "{pi}";
    for (const ControlName& control : kControlNames)
        if (control.code == c) return std::string("{") + control.name + "}";
    return std::string("{$") + kHexDigits[c >> 4] + kHexDigits[c & 15] + "}";
}

bool ParseReadablePetscii(std::string_view text, std::vector<std::uint8_t>& petscii, std::string& error) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '{') {
            const std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) {
                error = "'{' without its '}'";
                return false;
            }
            const std::string name(text.substr(i + 1, close - i - 1));
            const std::string escape = "{" + name + "}";
            std::optional<std::uint8_t> found;
            if (name == "stop") found = 0x03;  // the RUN/STOP key
            if (name.size() == 3 && name[0] == '$' && std::isxdigit(static_cast<unsigned char>(name[1])) &&
                std::isxdigit(static_cast<unsigned char>(name[2])))
                found = static_cast<std::uint8_t>(std::stoi(name.substr(1), nullptr, 16));
            // Shifted codes first: {shift-A} is what SHIFT and A type, $C1.
            for (int n = 0; n < 256 && !found; ++n) {
                const auto b = static_cast<std::uint8_t>((n + 0x80) & 0xFF);
                if (ReadablePetscii(b) == escape) found = b;
            }
            if (!found) {
                error = "'" + escape + "' names no PETSCII character";
                return false;
            }
            petscii.push_back(*found);
            i = close;
        } else if (ch == '\n') {
            petscii.push_back(0x0D);
        } else if (ch >= 'a' && ch <= 'z') {
            petscii.push_back(static_cast<std::uint8_t>(ch - 'a' + 0x41));
        } else if ((ch >= 0x20 && ch <= 0x5D && ch != 0x5C) || ch == '^') {
            petscii.push_back(ch == '^' ? 0x5E : static_cast<std::uint8_t>(ch));
        } else {
            error = std::string("'") + ch + "' is no PETSCII character: write it in braces";
            return false;
        }
    }
    return true;
}

std::string DetokeniseLine(std::span<const std::uint8_t> text, BasicVersion version) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (c == '"') quoted = !quoted;
        std::size_t length = 1;
        const char* keyword = quoted ? nullptr : KeywordAt(version, text.subspan(i), length);
        if (keyword != nullptr) {
            out += keyword;
            i += length - 1;
        } else if (!quoted && c >= 0x80 && c != 0xFF) {
            // A token byte past the table: LIST would print garbage.
            out += "{$";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
            out += '}';
        } else {
            out += ReadablePetscii(c);
        }
    }
    return out;
}

}  // namespace korpel::c64
