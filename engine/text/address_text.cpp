#include "text/address_text.h"

#include "text/hex_text.h"

namespace korpel::text {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "'TEXT' is no WHAT: WHY".
std::string Refusal(std::string_view text, std::string_view what, std::string_view why) {
    std::string error(1, '\'');
    error += text;
    error += "' is no ";
    error += what;
    error += ": ";
    error += why;
    return error;
}

}  // namespace

std::string FormatAddress(unsigned address) { return Hex(address & 0xFFFFu, 4); }

std::string FormatRange(unsigned first, unsigned last) { return FormatAddress(first) + "-" + FormatAddress(last); }

std::string MemoryRange(unsigned first, unsigned last, bool range) {
    constexpr unsigned kTop = 0xFFFF;
    const auto past = [](unsigned n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes") + " past $FFFF"; };
    if (first > kTop) return past(last - first + 1);
    const unsigned top = last < kTop ? last : kTop;
    const std::string within = first == top && !range ? FormatAddress(first) : FormatRange(first, top);
    return last > kTop ? within + " and " + past(last - kTop) : within;
}

std::string FormatByte(unsigned value) { return Hex(value & 0xFFu, 2); }

std::optional<std::uint16_t> ParseAddress(std::string_view text, std::string& error) {
    std::string_view digits = text;
    if (digits.starts_with("$"))
        digits.remove_prefix(1);
    else if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.remove_prefix(2);
    if (digits.empty()) {
        error = Refusal(text, "address", "hex digits expected");
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
        const int v = HexValue(c);
        if (v < 0) {
            error = Refusal(text, "address", "'" + std::string(1, c) + "' is no hex digit");
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(v);
        if (value > 0xFFFF) {
            error = Refusal(text, "address", "above $FFFF");
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<AddressRange> ParseAddressRange(std::string_view text, std::string& error) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        error = Refusal(text, "range", "START-END expected");
        return std::nullopt;
    }
    std::optional<std::uint16_t> first = ParseAddress(text.substr(0, dash), error);
    if (!first) return std::nullopt;
    std::optional<std::uint16_t> last = ParseAddress(text.substr(dash + 1), error);
    if (!last) return std::nullopt;
    if (*first > *last) {
        error = Refusal(text, "range", "its start lies above its end");
        return std::nullopt;
    }
    return AddressRange{*first, *last};
}

}  // namespace korpel::text
