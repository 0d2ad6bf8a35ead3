#pragma once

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
void ExportSource(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options, const source::Dialect& dialect,
                  const std::string& path);

}  // namespace korpel::ui
