#pragma once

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

}  // namespace korpel::formats
