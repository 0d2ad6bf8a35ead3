#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/crt_file.h"
#include "formats/sid_file.h"
#include "formats/vsf_snapshot.h"
#include "formats/whole_file.h"
#include "program/notice.h"

namespace korpel {
struct ProgramImage;
}

namespace korpel::formats {

// The files besides program files and disk images that hold C64 code.
enum class FormatKind { None, Sid, Cartridge, Snapshot };

// Which one a file name says, by its extension (.sid, .crt, .vsf, in any
// case); None for any other name.
FormatKind FormatOfName(std::string_view path);

// The patterns for a file dialog: "*.sid;*.crt;*.vsf".
std::string FormatFilePatterns();

// A name of such a file as typed: the file, and for a cartridge, the bank
// after a colon ("game.crt:3").
struct FormatArgument {
    std::string path;
    std::optional<unsigned> bank;
};
// An existing file is taken whole; failing that, "PATH:N" with PATH an
// existing cartridge and N a bank number. Anything else is nothing.
std::optional<FormatArgument> SplitFormatArgument(const std::string& argument);

// A file of one of the formats, read whole and its layout checked.
struct OpenedFormat {
    FormatKind kind = FormatKind::None;
    WholeFile file;
    std::optional<SidTune> sid;
    std::optional<Cartridge> cartridge;
    std::optional<Snapshot> snapshot;
    std::vector<Notice> warnings;  // fields outside the layout that did not stop the reading
};

// Reads `path` as the format its extension names. On failure returns
// nothing with `failure` naming the file and the fault.
std::optional<OpenedFormat> OpenFormatFile(const std::string& path, Notice& failure);

// What --dir prints: the header's fields; a cartridge's packets too.
std::vector<std::string> FormatDirectoryLines(const OpenedFormat& opened);

// The code it holds as the program to list: a tune's data at its load
// address, one bank of a cartridge (nothing: its lowest bank) at the bank's
// address, a snapshot's 64 KiB of RAM at $0000; with the facts the format
// gives (heading notes, entries, names). On failure `image` is as it was.
bool LoadFormatProgram(ProgramImage& image, const OpenedFormat& opened, std::optional<unsigned> bank,
                       Notice& failure);

// The label a listing of it goes by: the path, and ":N" for a bank.
std::string FormatLabel(const OpenedFormat& opened, std::optional<unsigned> bank);

// A file read whole as the body at `address`, with no load-address bytes
// (a ROM dump, a memory image), named "PATH@$ADDR" as --also takes it.
bool LoadRawBinary(ProgramImage& image, const std::string& path, unsigned address, Notice& failure);

// The largest file any of these readers takes.
constexpr std::int64_t kLargestFormatFile = 16 * 1024 * 1024;

}  // namespace korpel::formats
