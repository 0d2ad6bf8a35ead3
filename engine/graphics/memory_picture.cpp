#include "graphics/memory_picture.h"

#include "machines/machine_choice.h"

#include <algorithm>
#include <cstdio>

namespace korpel::graphics {

namespace {

constexpr int kMaxCount = 8192;    // every character of 64 KiB
constexpr int kMaxColumns = 256;
constexpr int kScreenCells = 1000;  // 40 x 25: a bitmap's cells
constexpr int kMostScreenColumns = 80, kMostScreenRows = 50;
constexpr int kCharsetBytes = 2048;

struct ModeFacts {
    PictureMode mode;
    std::string_view name;
    int bytes, width, height, columns;
};

// Sizes as the VIC-II reads them (sprite 63 bytes and a pad, a character
// 8 rows, a bitmap 1,000 cells of 8 bytes).
constexpr ModeFacts kFacts[] = {
    {PictureMode::Sprites, "sprites", 64, 24, 21, 8},   {PictureMode::SpritesMc, "sprites-mc", 64, 24, 21, 8},
    {PictureMode::Chars, "chars", 8, 8, 8, 16},         {PictureMode::CharsMc, "chars-mc", 8, 8, 8, 16},
    {PictureMode::Bitmap, "bitmap", 8000, 320, 200, 1}, {PictureMode::BitmapMc, "bitmap-mc", 8000, 320, 200, 1},
    {PictureMode::Screen, "screen", 1000, 320, 200, 1},
};

const ModeFacts& FactsOf(PictureMode mode) { return kFacts[static_cast<int>(mode)]; }

std::string Hex4(std::int64_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "$%04llX", static_cast<unsigned long long>(address));
    return text;
}

// Eight pixels of a hires byte, or four double-wide ones of a multicolour
// byte, into `row` from `x`, each bit pattern drawn in `colours[pattern]`.
void PutHires(IndexedPicture& picture, int x, int y, int byte, std::uint8_t zero, std::uint8_t one) {
    std::uint8_t* row = &picture.At(x, y);
    for (int bit = 0; bit < 8; ++bit) row[bit] = byte >= 0 && (byte & (0x80 >> bit)) ? one : zero;
}

void PutMulti(IndexedPicture& picture, int x, int y, int byte, const std::uint8_t (&colours)[4]) {
    std::uint8_t* row = &picture.At(x, y);
    for (int pair = 0; pair < 4; ++pair) {
        const std::uint8_t colour = byte >= 0 ? colours[(byte >> (6 - 2 * pair)) & 3] : colours[0];
        row[2 * pair] = row[2 * pair + 1] = colour;
    }
}

void DrawItems(const MemoryView& memory, const PictureRequest& r, IndexedPicture& picture) {
    const ModeFacts& facts = FactsOf(r.mode);
    const PictureColours& c = r.colours;
    const bool sprite = r.mode == PictureMode::Sprites || r.mode == PictureMode::SpritesMc;
    const bool multi = r.mode == PictureMode::SpritesMc || r.mode == PictureMode::CharsMc;
    const std::uint8_t spriteColours[4] = {c.background, c.multicolour1, c.foreground, c.multicolour2};
    const std::uint8_t charColours[4] = {c.background, c.multicolour1, c.multicolour2, c.foreground};
    const auto& colours = sprite ? spriteColours : charColours;
    const int bytesPerRow = sprite ? 3 : 1;
    for (int item = 0; item < r.count; ++item) {
        const int left = (item % r.columns) * facts.width;
        const int top = (item / r.columns) * facts.height;
        const std::int64_t base = std::int64_t{r.from} + std::int64_t{item} * facts.bytes;
        for (int y = 0; y < facts.height; ++y)
            for (int b = 0; b < bytesPerRow; ++b) {
                const int byte = memory.At(base + y * bytesPerRow + b);
                if (multi)
                    PutMulti(picture, left + 8 * b, top + y, byte, colours);
                else
                    PutHires(picture, left + 8 * b, top + y, byte, c.background, c.foreground);
            }
    }
}

// A cell's nibble from screen or colour memory, or `fixed` where there is
// none or the byte lies outside the program.
std::uint8_t CellColour(const MemoryView& memory, int table, int cell, bool high, std::uint8_t fixed) {
    if (table < 0) return fixed;
    const int byte = memory.At(std::int64_t{table} + cell);
    if (byte < 0) return fixed;
    return static_cast<std::uint8_t>(high ? byte >> 4 : byte & 0x0F);
}

void DrawBitmap(const MemoryView& memory, const PictureRequest& r, IndexedPicture& picture) {
    const PictureColours& c = r.colours;
    for (int cell = 0; cell < kScreenCells; ++cell) {
        const int left = (cell % 40) * 8, top = (cell / 40) * 8;
        const std::uint8_t high = CellColour(memory, r.screenMemory, cell, true,
                                             r.mode == PictureMode::Bitmap ? c.foreground : c.multicolour1);
        const std::uint8_t low = CellColour(memory, r.screenMemory, cell, false,
                                            r.mode == PictureMode::Bitmap ? c.background : c.multicolour2);
        const std::uint8_t colour = CellColour(memory, r.colourMemory, cell, false, c.foreground);
        const std::uint8_t multi[4] = {c.background, high, low, colour};
        for (int y = 0; y < 8; ++y) {
            const int byte = memory.At(std::int64_t{r.from} + cell * 8 + y);
            if (byte < 0) {
                PutHires(picture, left, top + y, -1, c.background, c.background);
            } else if (r.mode == PictureMode::Bitmap) {
                PutHires(picture, left, top + y, byte, low, high);
            } else {
                PutMulti(picture, left, top + y, byte, multi);
            }
        }
    }
}

void DrawScreen(const MemoryView& memory, const PictureRequest& r, IndexedPicture& picture) {
    const PictureColours& c = r.colours;
    for (int cell = 0; cell < r.screenColumns * r.screenRows; ++cell) {
        const int left = (cell % r.screenColumns) * 8, top = (cell / r.screenColumns) * 8;
        const int code = memory.At(std::int64_t{r.from} + cell);
        const std::uint8_t colour = CellColour(memory, r.colourMemory, cell, false, c.foreground);
        for (int y = 0; y < 8; ++y) {
            const int byte = code < 0 ? -1 : memory.At(std::int64_t{r.charset} + code * 8 + y);
            PutHires(picture, left, top + y, byte, c.background, colour);
        }
    }
}

}  // namespace

std::string_view PictureModeName(PictureMode mode) { return FactsOf(mode).name; }

std::optional<PictureMode> PictureModeNamed(std::string_view name) {
    for (const ModeFacts& facts : kFacts)
        if (facts.name == name) return facts.mode;
    return std::nullopt;
}

std::string PictureModeNames() {
    std::string names;
    for (const ModeFacts& facts : kFacts) {
        if (!names.empty()) names += ", ";
        names += facts.name;
    }
    return names;
}

bool HasItems(PictureMode mode) { return FactsOf(mode).bytes <= 64; }
int ItemBytes(PictureMode mode) { return FactsOf(mode).bytes; }
int ItemWidth(PictureMode mode) { return FactsOf(mode).width; }
int ItemHeight(PictureMode mode) { return FactsOf(mode).height; }
int DefaultColumns(PictureMode mode) { return FactsOf(mode).columns; }

std::int64_t MemoryView::Outside(std::int64_t first, std::int64_t length) const {
    const std::int64_t begin = std::max<std::int64_t>(first, loadAddress);
    const std::int64_t end = std::min<std::int64_t>(first + length, loadAddress + static_cast<std::int64_t>(body.size()));
    return length - std::max<std::int64_t>(0, end - begin);
}

std::string RequestProblem(const PictureRequest& r) {
    if (HasItems(r.mode)) {
        if (r.count < 1 || r.count > kMaxCount)
            return "the number of items must lie between 1 and " + std::to_string(kMaxCount);
        if (r.columns < 1 || r.columns > kMaxColumns)
            return "the number of columns must lie between 1 and " + std::to_string(kMaxColumns);
    }
    if (r.mode == PictureMode::Screen && r.charset < 0) return "a screen needs a character set to draw with";
    if (r.mode == PictureMode::Screen && (r.screenColumns < 1 || r.screenColumns > kMostScreenColumns ||
                                          r.screenRows < 1 || r.screenRows > kMostScreenRows))
        return "a screen must have 1 to " + std::to_string(kMostScreenColumns) + " columns and 1 to " +
               std::to_string(kMostScreenRows) + " rows";
    return {};
}

IndexedPicture DrawPicture(const MemoryView& memory, const PictureRequest& request) {
    if (!RequestProblem(request).empty()) return {};
    const ModeFacts& facts = FactsOf(request.mode);
    if (!HasItems(request.mode)) {
        if (request.mode == PictureMode::Screen) {
            IndexedPicture picture(request.screenColumns * 8, request.screenRows * 8, request.colours.background);
            DrawScreen(memory, request, picture);
            return picture;
        }
        IndexedPicture picture(facts.width, facts.height, request.colours.background);
        DrawBitmap(memory, request, picture);
        return picture;
    }
    const int columns = std::min(request.columns, request.count);
    const int rows = (request.count + columns - 1) / columns;
    IndexedPicture picture(columns * facts.width, rows * facts.height, request.colours.background);
    PictureRequest laid = request;
    laid.columns = columns;
    DrawItems(memory, laid, picture);
    return picture;
}

std::vector<std::string> OutsideWarnings(const MemoryView& memory, const PictureRequest& r) {
    std::vector<std::string> warnings;
    auto check = [&](const char* what, std::int64_t first, std::int64_t length, const char* drawn) {
        const std::int64_t outside = memory.Outside(first, length);
        if (outside == 0) return;
        warnings.push_back(Hex4(first) + "-" + Hex4(first + length - 1) + " (" + what + "): " +
                           (outside == length ? "all " + std::to_string(length) + " bytes lie"
                                              : std::to_string(outside) + " of " + std::to_string(length) +
                                                    " bytes lie") +
                           " outside the program and " + drawn);
    };
    const ModeFacts& facts = FactsOf(r.mode);
    const std::int64_t items = HasItems(r.mode) ? r.count : 1;
    const int screenCells = r.mode == PictureMode::Screen ? r.screenColumns * r.screenRows : kScreenCells;
    check(facts.name.data(), r.from, r.mode == PictureMode::Screen ? screenCells : items * facts.bytes,
          "draw as the background");
    if ((r.mode == PictureMode::Bitmap || r.mode == PictureMode::BitmapMc) && r.screenMemory >= 0)
        check("screen memory", r.screenMemory, kScreenCells, "give the fixed colours");
    if ((r.mode == PictureMode::BitmapMc || r.mode == PictureMode::Screen) && r.colourMemory >= 0)
        check("colour memory", r.colourMemory, screenCells, "give the foreground");
    if (r.mode == PictureMode::Screen && r.charset >= 0) check("character set", r.charset, kCharsetBytes, "draw as the background");
    return warnings;
}

PictureRequest RequestWithDefaults(PictureMode mode, int from, std::optional<int> count, std::optional<int> columns,
                                   const MemoryView& memory, std::optional<machines::MachineId> machine) {
    PictureRequest request;
    request.mode = mode;
    request.from = from;
    if (mode == PictureMode::Screen) {
        const machines::Machine& m = machines::ChooseMachine(machine, memory.loadAddress, memory.body).Get();
        if (m.columns != 0) {
            request.screenColumns = m.columns;
            request.screenRows = m.rows;
        }
    }
    if (HasItems(mode)) {
        const std::int64_t end = std::int64_t{memory.loadAddress} + static_cast<std::int64_t>(memory.body.size());
        const std::int64_t left = end - from;
        const int bytes = ItemBytes(mode);
        const std::int64_t fit = left <= 0 ? 1 : (left + bytes - 1) / bytes;
        request.count = count.value_or(static_cast<int>(std::min<std::int64_t>(fit, kDefaultMostItems)));
        request.columns = columns.value_or(DefaultColumns(mode));
    }
    return request;
}

}  // namespace korpel::graphics
