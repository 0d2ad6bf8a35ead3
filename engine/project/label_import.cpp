#include "project/label_import.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "project/project_file.h"
#include "text/address_text.h"
#include "text/names.h"

namespace korpel::project {

namespace {

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

bool ImportViceLabels(std::string_view text, std::string_view fileName, std::vector<text::UserText>& names,
                      std::string& error) {
    std::vector<text::UserText> result = names;
    std::unordered_map<std::string, std::uint16_t> byName;
    std::unordered_map<std::uint16_t, bool> named;
    for (const auto& n : result) {
        byName.emplace(text::Lower(n.text), n.address);
        named[n.address] = true;
    }
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        auto fail = [&](const std::string& why) {
            error = std::string(fileName) + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (line.find('\0') != std::string_view::npos) return fail("the line holds a NUL byte");
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        if (words.size() != 3 || words[0] != "al")
            return fail("not a VICE label line (\"al C:c00e .name\")");
        std::string_view digits = words[1];
        if (digits.size() > 2 && (digits[0] == 'C' || digits[0] == 'c') && digits[1] == ':') digits.remove_prefix(2);
        unsigned value = 0;
        if (digits.empty() || digits.size() > 8) return fail("\"" + std::string(words[1]) + "\" is no address");
        for (char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return fail("\"" + std::string(words[1]) + "\" is no address");
            value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        }
        if (value > 0xFFFF) return fail("the address $" + std::string(digits) + " lies above $FFFF");
        std::string_view name = words[2];
        if (name.starts_with(".")) name.remove_prefix(1);
        const std::string why = CheckName(name);
        if (!why.empty()) return fail(why);
        const auto address = static_cast<std::uint16_t>(value);
        auto other = byName.find(text::Lower(name));
        if (other != byName.end()) {
            if (other->second == address) continue;
            return fail("the name \"" + std::string(name) + "\" is given to " + text::FormatAddress(other->second) + " already");
        }
        if (named[address]) continue;
        named[address] = true;
        byName.emplace(text::Lower(name), address);
        result.push_back({address, std::string(name)});
    }
    names = std::move(result);
    return true;
}

}  // namespace korpel::project
