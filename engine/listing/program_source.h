#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "source/dialect.h"
#include "program/listing_sink.h"
#include "listing/listing_options.h"

namespace korpel::listing {

// The options that shaped a source, spelled as korpel-list takes them, for
// its heading: "--syntax acme --cpu 6510 --entry $C010".
std::string SourceOptionsText(const source::Dialect& dialect, const ListingOptions& options, bool comments);

// The source of a program as both korpel-list --syntax and the window's
// Export Source... write it: the body analysed with the options' CPU and
// hints and what its file's format says (`facts`: entries, names; the analysis
// always runs; the columns do not count), then written in `dialect`. Returns false, having written nothing, when the dialect cannot
// make this program; `error` says why.
bool WriteProgramSource(std::span<const std::uint8_t> body, int loadAddress, std::string_view programName,
                        const ListingOptions& options, bool comments, const source::Dialect& dialect, program::ListingSink& sink,
                        std::string& error, const program::FileFacts& facts = program::FileFacts{});

}  // namespace korpel::listing
