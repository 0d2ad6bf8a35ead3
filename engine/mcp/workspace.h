#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulation/unpack.h"
#include "listing/listed_items.h"
#include "listing/listing_options.h"
#include "program/program_image.h"
#include "project/project_session.h"

namespace korpel::mcp {

// The choices a name leaves open, as the open tool's arguments give them.
struct OpenChoices {
    std::optional<std::string> file;          // an image's file
    std::optional<unsigned> bank;             // a cartridge's bank
    std::optional<unsigned> loadAddress;      // a raw binary's address
};

// The one program korpel-mcp holds open, with the project on it: what the
// window holds for its program, kept the same way (the project session, the
// listing options the project gives).
class Workspace {
public:
    bool Loaded() const { return image_.IsLoaded(); }
    const program::ProgramImage& Image() const { return image_; }
    project::ProjectSession& Session() { return session_; }
    const std::string& Format() const { return format_; }

    // Opens `name` (a program file, IMAGE:NAME, a tune, cartridge, snapshot
    // or raw binary, a .korpel project) in place of the open program. On
    // failure returns false with `fault` saying why; the open program stays.
    // Warnings the opening gave go to `warnings`.
    bool Open(const std::string& name, const OpenChoices& choices, std::string& fault,
              std::vector<std::string>& warnings);

    // The unpacked program takes the open one's place; the project stays.
    void TakeUnpacked(const emulation::UnpackResult& result);
    const std::optional<emulation::UnpackResult>& Unpacked() const { return unpacked_; }

    // The options the listing is made with: analysed, with the project's
    // marks, names, comments and notes, the CPU it keeps.
    listing::ListingOptions Options() const;
    // The analysed listing as it now stands, made again after every change.
    const listing::ItemListing& Listing();
    // The project changed: the listing is made again when next asked for.
    void Changed() { listing_.reset(); }

    // The address `text` names: $080D, 0x080D, 080D, or a name of the
    // listing (any case). Nothing, with `fault` saying why, otherwise.
    std::optional<std::uint16_t> AddressOf(std::string_view text, std::string& fault);
    // The range "START-END" of such addresses, or one address alone.
    std::optional<text::AddressRange> RangeOf(std::string_view text, std::string& fault);
    // Whether `address` lies in the part of the body the analysis covers;
    // else `fault` says where that is.
    bool InBody(std::uint16_t address, std::string& fault) const;

private:
    program::ProgramImage image_;
    project::ProjectSession session_;
    std::string format_;
    std::optional<emulation::UnpackResult> unpacked_;
    std::optional<listing::ItemListing> listing_;
};

}  // namespace korpel::mcp
