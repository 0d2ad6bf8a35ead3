#include "formats/whole_file.h"


namespace korpel::formats {

namespace {

constexpr const char* kFileError = "File Error";

}  // namespace

program::Notice FormatRefusal(const std::string& path, const std::string& reason) {
    return {"Damaged File!", kFileError, path + ": " + reason};
}

program::Notice FormatWarning(const std::string& path, const std::string& reason) {
    return {"File Warning", "File Warning", path + ": " + reason};
}

program::TooLargeNotice TooLargeFor(const std::string& kind) {
    return [kind](const std::string& name, const std::string& size) {
        return FormatRefusal(name, "it holds " + size + " bytes, far more than any " + kind + " holds");
    };
}

}  // namespace korpel::formats
