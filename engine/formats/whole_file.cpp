#include "formats/whole_file.h"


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

TooLargeNotice TooLargeFor(const std::string& kind) {
    return [kind](const std::string& name, const std::string& size) {
        return FormatRefusal(name, "it holds " + size + " bytes, far more than any " + kind + " holds");
    };
}

}  // namespace korpel::formats
