#pragma once

#include <string>

#include "images/image_argument.h"
#include "program/notice.h"

namespace korpel {
struct ProgramImage;
}

namespace korpel::formats {

// Loads what `meaning` stands for, without asking anything: a program file,
// a file of an image (an image to choose from: the file it opens as when
// none is named), a tune, a cartridge's bank (banks to choose from: its
// lowest), a snapshot, a raw binary. Warnings go to `warn`; on failure
// `image` is as it was and `failure` says why.
bool LoadMeaning(ProgramImage& image, const images::NameMeaning& meaning, Notice& failure, const ShowNotice& warn);

// The same for a name as the start-up argument reads it (MeaningOfName with
// NameSource::StartUp): what --also and Reload take.
bool LoadNamedFile(ProgramImage& image, const std::string& name, Notice& failure, const ShowNotice& warn);

}  // namespace korpel::formats
