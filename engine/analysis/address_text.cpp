#include "analysis/address_text.h"

#include <cstdio>

namespace korpel::analysis {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FormatAddress(unsigned address) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", address & 0xFFFFu);
    return text;
}

std::optional<std::uint16_t> ParseAddress(std::string_view text, std::string& error) {
    std::string_view digits = text;
    if (digits.starts_with("$"))
        digits.remove_prefix(1);
    else if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.remove_prefix(2);
    if (digits.empty()) {
        error = "'" + std::string(text) + "' is no address: hex digits expected";
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
        const int v = HexValue(c);
        if (v < 0) {
            error = "'" + std::string(text) + "' is no address: '" + std::string(1, c) + "' is no hex digit";
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(v);
        if (value > 0xFFFF) {
            error = "'" + std::string(text) + "' is no address: above $FFFF";
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<AddressRange> ParseAddressRange(std::string_view text, std::string& error) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        error = "'" + std::string(text) + "' is no range: START-END expected";
        return std::nullopt;
    }
    std::optional<std::uint16_t> first = ParseAddress(text.substr(0, dash), error);
    if (!first) return std::nullopt;
    std::optional<std::uint16_t> last = ParseAddress(text.substr(dash + 1), error);
    if (!last) return std::nullopt;
    if (*first > *last) {
        error = "'" + std::string(text) + "' is no range: its start lies above its end";
        return std::nullopt;
    }
    return AddressRange{*first, *last};
}

std::string CheckHints(const AnalysisOptions& options, int loadAddress, std::int64_t bodyLength) {
    const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(loadAddress) + bodyLength, 0x10000);
    const std::string span = bodyLength == 0 ? "the body is empty"
                                             : "the body covers " + FormatAddress(loadAddress) + "-" + FormatAddress(static_cast<int>(end - 1));
    auto outside = [&](int address) { return address < loadAddress || address >= end; };
    for (std::uint16_t entry : options.entries)
        if (outside(entry)) return "entry point " + FormatAddress(entry) + " lies outside the body: " + span;
    const std::pair<const std::vector<AddressRange>*, const char*> kinds[] = {
        {&options.code, "code"},       {&options.data, "data"},
        {&options.sprites, "sprite"},  {&options.spritesMc, "multicolour sprite"},
        {&options.chars, "character"}, {&options.charsMc, "multicolour character"}};
    for (const auto& [ranges, kind] : kinds) {
        for (const AddressRange& r : *ranges)
            if (outside(r.first) || outside(r.last))
                return std::string(kind) + " range " + FormatAddress(r.first) + "-" + FormatAddress(r.last) +
                       " lies outside the body: " + span;
    }
    return {};
}

}  // namespace korpel::analysis
