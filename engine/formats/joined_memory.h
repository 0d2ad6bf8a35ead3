#pragma once

#include <vector>

#include "program/notice.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::formats {

// Lays each of `more` into `image`'s memory after it, in order, so a later
// file wins where two overlap; each overlap is a warning saying where. The
// listing then covers all of them, the gaps between as data, and its heading
// names the files and where they lie.
void JoinMemory(program::ProgramImage& image, std::vector<program::ProgramImage>& more, const program::ShowNotice& warn);

}  // namespace korpel::formats
