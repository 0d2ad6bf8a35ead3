#pragma once

#include <optional>
#include <string>

#include "source/dialect.h"
#include "listing/listing_writer.h"
#include "program/program_image.h"

namespace korpel::ui {

// "ACME source (*.asm)|*.asm|64tass source (*.asm)|*.asm|...": the export
// dialog's file types, one per dialect in the export's order.
std::string ExportFilter();

// The dialect of the export dialog's file type `filterIndex` (from 1).
const source::Dialect& DialectOfFilter(int filterIndex);

// The name first proposed for a program's source: the program file's, without
// its extension; the dialog adds the chosen type's.
std::string ExportNameFor(const std::string& programFile);

// Writes the source of the loaded program in `dialect` to `path`, the same
// text korpel-list --syntax writes for the same options. The text grows in a
// file beside `path` that replaces it only once complete. Throws the class
// library's exceptions: EFCreateError or EWriteError when the file cannot be
// written, Exception when the dialect cannot make this program exactly; then
// `path` is as it was. A `path` that is the program's own file (or image) is
// refused with a box, and nothing is written.
// Returns the text written, or nothing where the own-file box refused.
std::optional<std::string> ExportSource(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options,
                                        const source::Dialect& dialect, const std::string& path);

// The Verify check box of the export dialog: assembles `source` with the
// command on its first line, as korpel-list --verify does, and says in a box
// whether that gives back the program file, what differs or what failed.
void VerifyExport(const korpel::program::ProgramImage& image, const source::Dialect& dialect, const std::string& source);

}  // namespace korpel::ui
