#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/memory_picture.h"
#include "machines/machines.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::cli {

struct CommandLine;

// What --picture and the options that go with it asked for.
struct PictureLine {
    std::optional<graphics::PictureMode> mode;  // --picture
    std::optional<int> from;                    // --from
    std::optional<int> count;                   // --count
    std::optional<int> columns;                 // --columns
    int scale = 1;                              // --scale
    graphics::PictureColours colours;           // --colours
    int screenMemory = -1, colourMemory = -1, charset = -1;
    bool given = false;  // any of these options appeared
};

// Applies one picture option by long name without "--" (picture, from,
// count, columns, scale, colours, screen-memory, colour-memory, charset).
// On a bad value returns false with `error` saying what is wrong.
bool ApplyPictureOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error);

// Checks what only the whole command line shows: the options need
// --picture, --picture needs --from and -o, and goes with no listing option.
bool CheckPictureOptions(const CommandLine& line, std::string& error);

// The request for `program`: the defaults filled in (as many items as the
// program holds from --from, at most 256; the mode's usual columns; a
// screen as large as that of `machine`, or of the machine found from the
// file).
graphics::PictureRequest PictureRequestFor(const PictureLine& picture, const program::ProgramImage& program,
                                           std::optional<machines::MachineId> machine = std::nullopt);

// korpel-list --picture: draws the picture and writes it as a PNG to -o's
// file, replaced only once complete. Each part read from outside the
// program goes to `warn`. Returns false with `error` naming the file and
// the reason.
bool WritePictureOutput(const CommandLine& line, const program::ProgramImage& program,
                        const std::function<void(const std::string&)>& warn, std::string& error);

}  // namespace korpel::cli
