#pragma once

#include <optional>
#include <string>
#include <vector>

#include "notice.h"

namespace korpel {
struct ProgramImage;
}

namespace korpel::formats {

// A file to load into the same memory: its name as LoadNamedFile takes it,
// and for a raw file its address ("rom.bin@$E000").
struct AlsoFile {
    std::string name;
    std::optional<unsigned> rawAddress;
};

// Reads "NAME" or "NAME@ADDR"; an existing file is taken whole even with an
// '@' in its name. On a bad address returns nothing with `error` saying
// "'TEXT': why".
std::optional<AlsoFile> ParseAlsoFile(const std::string& text, std::string& error);

// Lays each of `more` into `image`'s memory after it, in order, so a later
// file wins where two overlap; each overlap is a warning saying where. The
// listing then covers all of them, the gaps between as data, and its heading
// names the files and where they lie.
void JoinMemory(ProgramImage& image, std::vector<ProgramImage>& more, const ShowNotice& warn);

}  // namespace korpel::formats
