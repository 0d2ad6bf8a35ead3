#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "program/notice.h"
#include "program/file_facts.h"

namespace korpel::formats {

// The processor's registers as the snapshot caught them: the heading shows
// them and the PC is the entry; they are also the start state an emulated
// 6510 would resume from.
struct CpuRegisters {
    unsigned a = 0, x = 0, y = 0, sp = 0, p = 0, pc = 0;
};

// A C64 snapshot's memory and processor: what a listing of it needs.
struct Snapshot {
    std::string machine;            // "C64"
    std::string viceVersion;        // "3.7.1", empty in old files
    unsigned formatMajor = 0, formatMinor = 0;
    CpuRegisters cpu;
    unsigned portData = 0, portDirection = 0;  // $01 and $00 as the processor port holds them
    std::size_t ramOffset = 0;      // where its 64 KiB of RAM from $0000 stand in the file
    std::vector<std::string> modules;  // the module names, in file order
};

// Reads a snapshot: the file header, then the modules, each checked against
// the file. A snapshot of another machine, or one without the C64 memory
// or the main CPU module, is refused with a reason that says which.
std::optional<Snapshot> ReadSnapshot(const std::string& path, std::span<const std::uint8_t> bytes, program::Notice& failure,
                                     std::vector<program::Notice>& warnings);

bool LooksLikeSnapshot(std::span<const std::uint8_t> bytes);

// The header lines: machine, versions, registers, processor port, modules.
std::vector<std::string> SnapshotLines(const Snapshot& snapshot);

// The heading's notes and the PC as the entry, named SNAPSHOT_PC.
program::FileFacts SnapshotFacts(const Snapshot& snapshot);

}  // namespace korpel::formats
