#include "format_options.h"

#include <algorithm>
#include <cctype>

#include "text/address_text.h"
#include "opening/name_meaning.h"

namespace korpel::cli {

bool SetBank(CommandLine& line, const std::string& value, std::string& error) {
    if (value.empty() || value.size() > 5 ||
        !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        std::stoul(value) > 0xFFFF) {
        error = "invalid argument '" + value + "' for '--bank': a bank number 0-65535 expected";
        return false;
    }
    line.bank = static_cast<unsigned>(std::stoul(value));
    return true;
}

bool SetLoadAddress(CommandLine& line, const std::string& value, std::string& error) {
    std::string why;
    const std::optional<std::uint16_t> address = text::ParseAddress(value, why);
    if (!address) {
        error = "invalid argument for '--load-address': " + why;
        return false;
    }
    line.loadAddress = *address;
    return true;
}

bool AddAlsoFile(CommandLine& line, const std::string& value, std::string& error) {
    if (value.empty()) {
        error = "the file name of '--also' is empty";
        return false;
    }
    line.also.push_back(value);
    return true;
}

bool CheckFormatOptions(const CommandLine& line, std::string& error) {
    opening::GivenChoices given;
    given.file = line.imageFile;
    given.bank = line.bank;
    switch (opening::CheckGivenChoices(line.program, given)) {
        case opening::ChoiceMisfit::BankOfNoCartridge:
            error = "the option '--bank' applies to a cartridge image (.crt) only";
            return false;
        case opening::ChoiceMisfit::FileOfAFormat:
            error = "the option '--file' applies to a disk or tape image only";
            return false;
        case opening::ChoiceMisfit::None:
            break;
    }
    if (line.loadAddress && (line.directory || line.imageFile)) {
        error = "the option '--load-address' does not apply to '--dir' or '--file'";
        return false;
    }
    if (!line.also.empty() && line.directory) {
        error = "the option '--also' does not apply to '--dir'";
        return false;
    }
    return true;
}

}  // namespace korpel::cli
