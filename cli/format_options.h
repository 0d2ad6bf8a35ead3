#pragma once

#include <string>

#include "command_line.h"

namespace korpel::cli {

// --bank=N, --load-address=ADDR and --also=FILE, as the option table calls
// them; and their checks once the whole line is read.
bool SetBank(CommandLine& line, const std::string& value, std::string& error);
bool SetLoadAddress(CommandLine& line, const std::string& value, std::string& error);
bool AddAlsoFile(CommandLine& line, const std::string& value, std::string& error);
bool CheckFormatOptions(const CommandLine& line, std::string& error);

}  // namespace korpel::cli
