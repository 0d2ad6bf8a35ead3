#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/file_identity.h"
#include "program/notice.h"
#include "program/file_facts.h"

namespace korpel::program {

class ProgramFile;

// The one loaded program: load address from the two header bytes, then the
// body. It counts as loaded once Body exists, even when the body is empty.
struct ProgramImage {
    std::string FileName;        // exactly as passed to LoadProgram
    std::int64_t FileSize = 0;   // the whole file, header included
    std::int32_t LoadAddress = 0;
    std::optional<std::vector<std::uint8_t>> Body;
    // The file the bytes were read from: the program file, or the disk or
    // tape image that holds it; nothing writes over it.
    FileIdentity Source;
    FileFacts Facts;             // what a tune, cartridge or snapshot says besides

    bool IsLoaded() const { return Body.has_value(); }
    std::int64_t BodyLength() const { return Body ? static_cast<std::int64_t>(Body->size()) : 0; }
    // Forgets the program and frees its body.
    void Release();
};

// Reads `fileName` into `image`. On failure the reason has been shown through
// `show` and `image` is exactly as it was.
bool LoadProgram(ProgramImage& image, const std::string& fileName, const ShowNotice& show);

// Reads the rest of `file`, its body, into `image`, which takes the file's
// name. On failure returns false with `failure` filled and `image` exactly
// as it was.
bool ReadProgram(ProgramImage& image, ProgramFile& file, Notice& failure);

// Loads a program whose bytes were read already (a file from a disk image),
// with the same checks as LoadProgram; `fileName` is what the listing's
// header names.
bool LoadProgramBytes(ProgramImage& image, const std::string& fileName, std::vector<std::uint8_t> bytes,
                      const ShowNotice& show);

}  // namespace korpel::program
