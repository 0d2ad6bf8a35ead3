#pragma once

#include <optional>
#include <string>

#include "notice.h"

namespace korpel {
struct ProgramImage;
}

namespace korpel::formats {

// Loads what a name typed by the user means: a SID tune, a cartridge (and
// "CART.crt:N" its bank N), a snapshot, a disk or tape image (its first PRG,
// "IMAGE:NAME" that file), or else a program file. With `rawAddress` the
// file is a raw binary at that address instead. Warnings go to `warn`; on
// failure `image` is as it was and `failure` says why.
bool LoadNamedFile(ProgramImage& image, const std::string& name, std::optional<unsigned> rawAddress,
                   Notice& failure, const ShowNotice& warn);

}  // namespace korpel::formats
