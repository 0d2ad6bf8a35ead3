#include "picture_command.h"

#include <charconv>

#include "text/address_text.h"
#include "command_line.h"
#include "graphics/c64_palette.h"
#include "graphics/png_file.h"
#include "machines/machine_choice.h"
#include "program/program_image.h"

namespace korpel::cli {

namespace {

constexpr int kMaxScale = 16;

std::optional<int> ParseNumber(std::string_view text, int least, int most) {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

// "0,1,11,15" or names: background, foreground, multicolour 1 and 2; fewer
// than four keep the rest as they are.
bool ParseColours(std::string_view text, graphics::PictureColours& colours, std::string& why) {
    std::uint8_t* const slots[] = {&colours.background, &colours.foreground, &colours.multicolour1,
                                   &colours.multicolour2};
    std::size_t slot = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        if (slot == 4) {
            why = "at most four colours expected";
            return false;
        }
        const std::optional<int> colour = graphics::ParseColour(part);
        if (!colour) {
            why = "'" + std::string(part) + "' is no C64 colour (0-15 or a name such as light-grey)";
            return false;
        }
        *slots[slot++] = static_cast<std::uint8_t>(*colour);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

bool ApplyPictureOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error) {
    PictureLine& p = line.picture;
    p.given = true;
    const std::string option = "--" + std::string(name);
    std::string why;
    if (name == "picture") {
        p.mode = graphics::PictureModeNamed(value);
        if (!p.mode) {
            error = "invalid argument '" + value + "' for '--picture': one of " + graphics::PictureModeNames() +
                    " expected";
            return false;
        }
        return true;
    }
    if (name == "count" || name == "columns" || name == "scale") {
        const int most = name == "scale" ? kMaxScale : name == "count" ? 8192 : 256;
        const std::optional<int> number = ParseNumber(value, 1, most);
        if (!number) {
            error = "invalid argument '" + value + "' for '" + option + "': a number from 1 to " +
                    std::to_string(most) + " expected";
            return false;
        }
        (name == "scale" ? p.scale : name == "count" ? p.count.emplace() : p.columns.emplace()) = *number;
        return true;
    }
    if (name == "colours") {
        if (!ParseColours(value, p.colours, why)) {
            error = "invalid argument for '--colours': " + why;
            return false;
        }
        return true;
    }
    const std::optional<std::uint16_t> address = text::ParseAddress(value, why);
    if (!address) {
        error = "invalid argument for '" + option + "': " + why;
        return false;
    }
    (name == "from"            ? p.from.emplace()
     : name == "screen-memory" ? p.screenMemory
     : name == "colour-memory" ? p.colourMemory
                               : p.charset) = *address;
    return true;
}

bool CheckPictureOptions(const CommandLine& line, std::string& error) {
    const PictureLine& p = line.picture;
    if (!p.given) return true;
    if (!p.mode) {
        error = "the picture options need '--picture'";
        return false;
    }
    if (!p.from) {
        error = "the option '--picture' needs '--from'";
        return false;
    }
    if (line.output.empty()) {
        error = "the option '--picture' needs '-o FILE' for the PNG";
        return false;
    }
    if (line.listing.Analysed() || !line.syntax.empty() || !line.labels.empty() || line.columns || line.directory) {
        error = "the option '--picture' goes with no listing option";
        return false;
    }
    const graphics::PictureMode mode = *p.mode;
    if (!graphics::HasItems(mode) && (p.count || p.columns)) {
        error = "the options '--count' and '--columns' do not apply to '--picture=" +
                std::string(graphics::PictureModeName(mode)) + "'";
        return false;
    }
    if (mode == graphics::PictureMode::Screen && p.charset < 0) {
        error = "the option '--picture=screen' needs '--charset'";
        return false;
    }
    if (mode != graphics::PictureMode::Screen && p.charset >= 0) {
        error = "the option '--charset' applies to '--picture=screen' only";
        return false;
    }
    const bool bitmap = mode == graphics::PictureMode::Bitmap || mode == graphics::PictureMode::BitmapMc;
    if (!bitmap && p.screenMemory >= 0) {
        error = "the option '--screen-memory' applies to the bitmaps only";
        return false;
    }
    if (p.colourMemory >= 0 && mode != graphics::PictureMode::BitmapMc && mode != graphics::PictureMode::Screen) {
        error = "the option '--colour-memory' applies to '--picture=bitmap-mc' and '--picture=screen' only";
        return false;
    }
    return true;
}

graphics::PictureRequest PictureRequestFor(const PictureLine& p, const program::ProgramImage& program,
                                           std::optional<machines::MachineId> machine) {
    static const std::vector<std::uint8_t> kNoBody;
    const graphics::MemoryView memory{program.LoadAddress, program.Body ? *program.Body : kNoBody};
    graphics::PictureRequest request =
        graphics::RequestWithDefaults(p.mode.value_or(graphics::PictureMode::Sprites),
                                      p.from.value_or(program.LoadAddress), p.count, p.columns, memory, machine);
    request.colours = p.colours;
    request.screenMemory = p.screenMemory;
    request.colourMemory = p.colourMemory;
    request.charset = p.charset;
    return request;
}

bool WritePictureOutput(const CommandLine& line, const program::ProgramImage& program,
                        const std::function<void(const std::string&)>& warn, std::string& error) {
    const graphics::PictureRequest request = PictureRequestFor(line.picture, program, line.listing.Machine);
    static const std::vector<std::uint8_t> kNoBody;
    const graphics::MemoryView memory{program.LoadAddress, program.Body ? *program.Body : kNoBody};
    if (const std::string problem = graphics::RequestProblem(request); !problem.empty()) {
        error = program.FileName + ": " + problem;
        return false;
    }
    for (const std::string& warning : graphics::OutsideWarnings(memory, request)) warn(program.FileName + ": " + warning);
    const graphics::IndexedPicture picture = graphics::DrawPicture(memory, request);
    return graphics::WritePngFile(line.output, picture, line.picture.scale, error);
}

}  // namespace korpel::cli
