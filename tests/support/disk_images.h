#pragma once

// Disk images for tests, made by Debian's cc1541 from the example programs,
// and tape and PC64 files put together from their documented layouts.

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "temp_dir.h"

namespace korpel::test {

#ifndef KORPEL_CC1541
#define KORPEL_CC1541 "cc1541"
#endif
#ifndef KORPEL_EXAMPLES_DIR
#define KORPEL_EXAMPLES_DIR "examples"
#endif

inline std::string ExamplePath(const std::string& name) { return std::string(KORPEL_EXAMPLES_DIR) + "/" + name; }

struct ToolRun {
    int status = -1;  // -1: it could not be run
    std::string output;
};

// Runs `program` with `args`, no shell in between, and keeps what it writes
// to standard output and standard error.
inline ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const TempDir& scratch) {
    const std::string outPath = scratch.File(".tool-output");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1, ReadAll(outPath)};
}

// One file to write to an image: the local file, its name on the disk
// ("#xx" puts in the byte xx) and cc1541's flags for it (-T SEQ, -P, -O).
struct ImageFile {
    std::string local;
    std::string name;
    std::vector<std::string> flags;
};

// Makes `image` (its extension picks D64, D71 or D81) with cc1541.
inline ToolRun MakeImage(const std::string& image, const std::vector<ImageFile>& files, const TempDir& scratch,
                         const std::vector<std::string>& diskFlags = {}, const std::string& diskName = "KORPEL TEST",
                         const std::string& id = "KT 2A") {
    std::vector<std::string> args{"-n", diskName, "-i", id};
    args.insert(args.end(), diskFlags.begin(), diskFlags.end());
    for (const ImageFile& file : files) {
        args.insert(args.end(), file.flags.begin(), file.flags.end());
        args.insert(args.end(), {"-f", file.name, "-w", file.local});
    }
    args.push_back(image);
    return RunTool(KORPEL_CC1541, args, scratch);
}

// A T64 entry as the documented layout has it.
struct TapeEntry {
    std::string name;  // ASCII, padded with spaces to 16
    Bytes program;     // load address first, as in a program file
    std::uint8_t entryType = 1;
    std::uint8_t fileType = 0x82;
    int endAddress = -1;  // -1: the right one
};

inline void PutWord(Bytes& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A T64 container: 64-byte tape record, `slots` entries of 32 bytes, the
// files' data one after the other.
inline Bytes MakeTape(const std::string& tapeName, const std::vector<TapeEntry>& entries, std::size_t slots = 0) {
    if (slots < entries.size()) slots = entries.size();
    Bytes tape(64 + 32 * slots, 0);
    const std::string signature = "C64 tape image file";
    std::copy(signature.begin(), signature.end(), tape.begin());
    PutWord(tape, 0x20, 0x0101);
    PutWord(tape, 0x22, static_cast<unsigned>(slots));
    PutWord(tape, 0x24, static_cast<unsigned>(entries.size()));
    for (std::size_t i = 0; i < 24; ++i) tape[0x28 + i] = i < tapeName.size() ? static_cast<std::uint8_t>(tapeName[i]) : 0x20;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const TapeEntry& e = entries[n];
        const std::size_t at = 64 + 32 * n;
        const unsigned start = e.program[0] | (e.program[1] << 8);
        const std::size_t length = e.program.size() - 2;
        tape[at] = e.entryType;
        tape[at + 1] = e.fileType;
        PutWord(tape, at + 2, start);
        PutWord(tape, at + 4, e.endAddress >= 0 ? static_cast<unsigned>(e.endAddress) : start + static_cast<unsigned>(length));
        const std::size_t offset = tape.size();
        for (int b = 0; b < 4; ++b) tape[at + 8 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(offset >> (8 * b));
        for (std::size_t i = 0; i < 16; ++i) tape[at + 16 + i] = i < e.name.size() ? static_cast<std::uint8_t>(e.name[i]) : 0x20;
        tape.insert(tape.end(), e.program.begin() + 2, e.program.end());
    }
    return tape;
}

// A PC64 file: "C64File", a zero, the name padded with zeros, then the file.
inline Bytes MakePc64(const std::string& name, const Bytes& program) {
    Bytes file(26, 0);
    const std::string signature = "C64File";
    std::copy(signature.begin(), signature.end(), file.begin());
    for (std::size_t i = 0; i < 16 && i < name.size(); ++i) file[8 + i] = static_cast<std::uint8_t>(name[i]);
    file.insert(file.end(), program.begin(), program.end());
    return file;
}

}  // namespace korpel::test
