#pragma once

#include <string>
#include <vector>

#include "program/notice.h"

namespace korpel {
struct ProgramImage;
}

namespace korpel::formats {

// Lays each of `more` into `image`'s memory after it, in order, so a later
// file wins where two overlap; each overlap is a warning saying where. The
// listing then covers all of them, the gaps between as data, and its heading
// names the files and where they lie.
void JoinMemory(ProgramImage& image, std::vector<ProgramImage>& more, const ShowNotice& warn);

// Loads each of `names` as the start-up argument is read (LoadNamedFile) and
// joins them into `image`, as --also and a project's "also" statements do.
// On failure `image` is as it was and `failure` says which file and why.
bool JoinNamedFiles(ProgramImage& image, const std::vector<std::string>& names, const ShowNotice& warn,
                    Notice& failure);

}  // namespace korpel::formats
