#include "formats/whole_file.h"

#include <algorithm>

#include <cstdio>

#include "analysis/address_text.h"
#include "program/whole_file.h"

namespace korpel::formats {

namespace {

constexpr const char* kFileError = "File Error";

}  // namespace

Notice FormatRefusal(const std::string& path, const std::string& reason) {
    return {"Damaged File!", kFileError, path + ": " + reason};
}

Notice FormatWarning(const std::string& path, const std::string& reason) {
    return {"File Warning", "File Warning", path + ": " + reason};
}

std::string Hex4(unsigned value) { return analysis::FormatAddress(value); }

std::string Hex2(unsigned value) {
    char text[4];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFFu);
    return text;
}

std::string HexRange(unsigned first, unsigned last) { return Hex4(first) + "-" + Hex4(last); }

std::string MemoryRange(unsigned first, unsigned last, bool range) {
    constexpr unsigned kTop = 0xFFFF;
    const auto past = [](unsigned n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes") + " past $FFFF"; };
    if (first > kTop) return past(last - first + 1);
    const std::string within =
        first == std::min(last, kTop) && !range ? Hex4(first) : HexRange(first, std::min(last, kTop));
    return last > kTop ? within + " and " + past(last - kTop) : within;
}

std::optional<WholeFile> ReadWholeFile(const std::string& path, std::int64_t largest, const std::string& kind,
                                       Notice& failure) {
    WholeFile file;
    file.path = path;
    FileIdentity source;
    const auto tooLarge = [&kind](const std::string& name, const std::string& size) {
        return FormatRefusal(name, "it holds " + size + " bytes, far more than any " + kind + " holds");
    };
    if (!korpel::ReadWholeFile(path, largest, tooLarge, file.bytes, source, failure)) return std::nullopt;
    file.device = source.device;
    file.inode = source.inode;
    return file;
}

}  // namespace korpel::formats
