#include "label_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "listing/vice_labels.h"
#include "output_file.h"

namespace korpel::cli {

bool WriteLabelFile(const std::string& path, const listing::ListingMap& map, std::string& error) {
    const std::string text = listing::ViceLabels(map);
    OutputFile file;
    if (!file.Open(path, error)) return false;
    if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) {
        error = path + ": " + std::strerror(errno);
        file.Close(false, error);
        return false;
    }
    return file.Close(true, error);
}

}  // namespace korpel::cli
