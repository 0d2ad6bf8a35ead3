#include "file_functions.h"

#include <unistd.h>

#include <vector>

#include "application.h"

namespace korpel::classlib {

int ParamCount() {
    if (!Application || Application->Params().empty()) return 0;
    return static_cast<int>(Application->Params().size()) - 1;
}

std::string ParamStr(int index) {
    if (!Application) return {};
    if (index == 0) return Application->ExeName();
    const auto& params = Application->Params();
    if (index < 0 || static_cast<std::size_t>(index) >= params.size()) return {};
    return params[static_cast<std::size_t>(index)];
}

std::string ExtractFilePath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string ExecutablePath() {
    // The link's target may be of any length; grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace korpel::classlib
