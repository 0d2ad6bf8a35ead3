#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emulation/unpack.h"
#include "listing/listing_options.h"
#include "program/program_image.h"

namespace korpel::listing {

inline constexpr std::uint64_t kDefaultTraceCycles = 20'000'000;

// Where a run of the loaded program starts: `given` (--entry), else where a
// snapshot was caught, else where the file says (a tune's init, a
// cartridge's cold start), else as SYS starts the program (its BASIC line's
// SYS, else its load address), the program itself rather than any file
// joined around it. Empty with `why` when there is no telling.
std::optional<std::uint16_t> RunEntry(const program::ProgramImage& image, std::optional<std::uint16_t> given, std::string& why);

// Trace by running: runs the loaded program from `entry` (empty: its SYS
// line or load address) for up to `cycles` cycles and adds what it found to
// the analysis: every instruction start executed on the loaded bytes as an
// entry, bytes only read as data as data, code the program copied and ran
// elsewhere as header notes. Returns a line for a status bar ("traced by
// running 20,000,000 cycles: 312 instruction starts"), or the reason nothing
// could be run (the run's refusal, when there is one, with nothing added).
// `disk` (an image or a folder) is drive 8; without it a program opened
// from a disk image has that image there.
std::string AddTraceFindings(const program::ProgramImage& image, ListingOptions& options, std::uint64_t cycles,
                             std::optional<std::uint16_t> entry = std::nullopt,
                             const std::optional<std::string>& disk = std::nullopt);

// Why the loaded program cannot be run, unpacked or traced by running, or
// nothing: the emulation is a C64, and the program is for another machine
// (chosen in `options`, or found from the file).
std::optional<std::string> RunRefusal(const program::ProgramImage& image, const ListingOptions& options);

// Why the loaded program cannot be unpacked, or nothing: a snapshot holds
// a machine caught mid-run, whose unpacked program is in its memory
// already; running it is --run's and tracing's.
std::optional<std::string> UnpackRefusal(const program::ProgramImage& image);

// The unpacked program as an image under the packed one's name.
program::ProgramImage UnpackedImage(const program::ProgramImage& packed, const emulation::UnpackResult& result);

// Makes the listing of an unpacked program start with the header line and
// take the place the run jumped to as an entry.
void AddUnpackNotes(ListingOptions& options, const emulation::UnpackResult& result);

}  // namespace korpel::listing
