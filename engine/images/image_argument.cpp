#include "images/image_argument.h"

#include <sys/stat.h>

#include "images/disk_image.h"

namespace korpel::images {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<ImageArgument> SplitImageArgument(const std::string& argument) {
    struct stat info {};
    if (::stat(argument.c_str(), &info) == 0) {
        if (IsImageFileName(argument)) return ImageArgument{argument, std::nullopt};
        return std::nullopt;
    }
    for (std::size_t colon = argument.find(':'); colon != std::string::npos; colon = argument.find(':', colon + 1)) {
        const std::string image = argument.substr(0, colon);
        if (!IsImageFileName(image) || !IsRegularFile(image)) continue;
        const std::string name = argument.substr(colon + 1);
        return ImageArgument{image, name.empty() ? std::nullopt : std::optional<std::string>(name)};
    }
    return std::nullopt;
}

NameMeaning MeaningOfName(const std::string& given, NameSource source, const std::optional<std::string>& imageFile) {
    using Kind = NameMeaning::Kind;
    switch (source) {
    case NameSource::Chosen:
        if (IsImageFileName(given)) return {Kind::ImageDirectory, given, std::nullopt};
        break;
    case NameSource::StartUp:
        if (std::optional<ImageArgument> named = SplitImageArgument(given))
            return {Kind::ImageFile, named->image, named->name};
        break;
    case NameSource::CommandLine:
        if (imageFile || IsImageFileName(given)) return {Kind::ImageFile, given, imageFile};
        break;
    }
    return {Kind::ProgramFile, given, std::nullopt};
}

}  // namespace korpel::images
