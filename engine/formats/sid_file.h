#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "program/notice.h"
#include "program/file_facts.h"

namespace korpel::formats {

// The header of a PSID or RSID tune, as its fields stand in the file.
struct SidHeader {
    bool rsid = false;          // "RSID": the tune needs a real C64's start state
    unsigned version = 0;
    unsigned dataOffset = 0;
    unsigned loadAddress = 0;   // 0: the data's first two bytes give it
    unsigned initAddress = 0;   // 0: the load address
    unsigned playAddress = 0;   // 0: the init installs its own interrupt
    unsigned songs = 0;
    unsigned startSong = 0;
    std::uint32_t speed = 0;
    std::string name, author, released;
    unsigned flags = 0;         // version 2 on
    unsigned startPage = 0, pageLength = 0;
    unsigned secondSid = 0, thirdSid = 0;  // the address bytes (version 3, 4)
};

// A tune read and checked: its header, where its data goes and the data.
struct SidTune {
    SidHeader header;
    unsigned loadAddress = 0;   // where the data goes, from the header or the data
    unsigned initAddress = 0;   // the init routine, 0 in the header resolved
    std::vector<std::uint8_t> data;
};

// Reads a tune from the whole file's bytes. A field no player could take is
// refused (returns nothing, `failure` names the file and the field); one a
// player works around is a warning in `warnings`.
std::optional<SidTune> ReadSid(const std::string& path, std::span<const std::uint8_t> bytes, program::Notice& failure,
                               std::vector<program::Notice>& warnings);

// Whether the bytes begin as a SID tune does.
bool LooksLikeSid(std::span<const std::uint8_t> bytes);

// The header fields, one "Field: value" line each, for --dir and the
// listing's heading.
std::vector<std::string> SidHeaderLines(const SidTune& tune);

// The second and third SID's address, or 0 when the header gives none.
unsigned SecondSidAddress(const SidHeader& header);
unsigned ThirdSidAddress(const SidHeader& header);

// For a tune with play 0: runs its init on the emulated C64 (A the start
// song less one, $01 as a player sets it) and returns the interrupt routine
// it installed, when that lies in the data.
std::optional<std::uint16_t> RunInitForPlay(const SidTune& tune);

// The heading's notes, INIT and PLAY as entries (play 0: the routine init
// installs as its interrupt, named PLAY), the extra SIDs' registers named
// like the first SID's.
program::FileFacts SidFacts(const SidTune& tune);

}  // namespace korpel::formats
