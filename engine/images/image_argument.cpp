#include "images/image_argument.h"

#include <sys/stat.h>

#include "images/disk_image.h"

namespace korpel::images {

std::optional<ImageArgument> SplitImageArgument(const std::string& argument) {
    struct stat info {};
    if (::stat(argument.c_str(), &info) == 0) {
        if (IsImageFileName(argument)) return ImageArgument{argument, std::nullopt};
        return std::nullopt;
    }
    for (std::size_t colon = argument.find(':'); colon != std::string::npos; colon = argument.find(':', colon + 1)) {
        const std::string image = argument.substr(0, colon);
        struct stat file {};
        if (!IsImageFileName(image) || ::stat(image.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) continue;
        const std::string name = argument.substr(colon + 1);
        return ImageArgument{image, name.empty() ? std::nullopt : std::optional<std::string>(name)};
    }
    return std::nullopt;
}

}  // namespace korpel::images
