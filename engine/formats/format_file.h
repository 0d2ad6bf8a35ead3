#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/crt_file.h"
#include "formats/sid_file.h"
#include "formats/vsf_snapshot.h"
#include "formats/whole_file.h"
#include "program/file_facts.h"
#include "program/notice.h"
#include "program/whole_file.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::formats {

// The files besides program files and disk images that hold C64 code.
enum class FormatKind { None, Sid, Cartridge, Snapshot };

struct OpenedFormat;

// The code a format's file holds, as the program to list.
struct FormatCode {
    std::vector<std::uint8_t> body;
    unsigned address = 0;
    program::FileFacts facts;  // what the format says besides: heading notes, entries, names
};

// One format's reader. Adding a format is one module defining a FormatReader
// and one line in the table of format_file.cpp, as for the image formats.
struct FormatReader {
    FormatKind kind;
    const char* extension;  // lower case, with the dot
    const char* what;       // as messages name it: "SID tune"
    // Reads `opened.file`'s bytes into `opened.contents`, its layout checked;
    // false with `failure` naming the file and the fault. Warnings go to
    // `opened.warnings`.
    bool (*Read)(OpenedFormat& opened, program::Notice& failure);
    // What --dir prints: the header's fields (a cartridge's packets too).
    std::vector<std::string> (*DirectoryLines)(const OpenedFormat& opened);
    // The code to list: `bank` picks a cartridge's bank (nothing: its
    // lowest) and means nothing to the others.
    bool (*Code)(const OpenedFormat& opened, std::optional<unsigned> bank, FormatCode& code, program::Notice& failure);
    // True for a file of banks, one listed at a time.
    bool holdsBanks;
};

// Every format, in the order menus list them.
std::span<const FormatReader* const> FormatReaders();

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
    const FormatReader* reader = nullptr;
    FormatKind kind = FormatKind::None;
    program::WholeFile file;
    std::variant<std::monostate, SidTune, Cartridge, Snapshot> contents;
    std::vector<program::Notice> warnings;  // fields outside the layout that did not stop the reading

    const SidTune* AsSid() const { return std::get_if<SidTune>(&contents); }
    const Cartridge* AsCartridge() const { return std::get_if<Cartridge>(&contents); }
    const Snapshot* AsSnapshot() const { return std::get_if<Snapshot>(&contents); }
};

// Reads `file`'s bytes as the format its name's extension names. On failure
// returns nothing with `failure` naming the file and the fault.
std::optional<OpenedFormat> ReadFormat(program::WholeFile file, program::Notice& failure);

// Reads the file `path` whole, then as ReadFormat does.
std::optional<OpenedFormat> OpenFormatFile(const std::string& path, program::Notice& failure);

// What --dir prints: the header's fields; a cartridge's packets too.
std::vector<std::string> FormatDirectoryLines(const OpenedFormat& opened);

// The code it holds as the program to list: a tune's data at its load
// address, one bank of a cartridge (nothing: its lowest bank) at the bank's
// address, a snapshot's 64 KiB of RAM at $0000; with the facts the format
// gives (heading notes, entries, names). On failure `image` is as it was.
bool LoadFormatProgram(program::ProgramImage& image, const OpenedFormat& opened, std::optional<unsigned> bank,
                       program::Notice& failure);

// The label a listing of it goes by: the path, and ":N" for a bank.
std::string FormatLabel(const OpenedFormat& opened, std::optional<unsigned> bank);

// A file read whole as the body at `address`, with no load-address bytes
// (a ROM dump, a memory image), named "PATH@$ADDR" as --also takes it.
bool LoadRawBinary(program::ProgramImage& image, const std::string& path, unsigned address, program::Notice& failure);

// The largest file any of these readers takes.
constexpr std::int64_t kLargestFormatFile = 16 * 1024 * 1024;

}  // namespace korpel::formats
