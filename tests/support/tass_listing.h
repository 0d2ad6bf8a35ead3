#pragma once

// The truth about a program's bytes from 64tass's listing of its source.

#include <sstream>
#include <string>
#include <vector>

#include "analysis_score.h"

namespace korpel::test {

// Each byte's kind from a 64tass listing: ".C000<tab>bytes" for an
// instruction, ">C000<tab>bytes" for data.
inline std::vector<Truth> TruthFromTassListing(const std::string& listing, int load, std::size_t length) {
    std::vector<Truth> truth(length, Truth::Unscored);
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 6 || (line[0] != '.' && line[0] != '>')) continue;
        const int address = static_cast<int>(std::stol(line.substr(1, 4), nullptr, 16));
        const std::size_t tab = line.find('\t');
        const std::size_t end = line.find('\t', tab + 1);
        std::istringstream hex(line.substr(tab + 1, end - tab - 1));
        std::string byte;
        int n = 0;
        while (hex >> byte) {
            const long offset = address + n++ - load;
            if (offset >= 0 && offset < static_cast<long>(length))
                truth[static_cast<std::size_t>(offset)] = line[0] == '.' ? Truth::Code : Truth::Data;
        }
    }
    return truth;
}

}  // namespace korpel::test
