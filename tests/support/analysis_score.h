#pragma once

// Scores an analysis against the truth: which body bytes are code and which
// are data, as a linker map or an assembler listing says.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::test {

enum class Truth : std::uint8_t { Unscored, Code, Data };

struct Score {
    std::int64_t code = 0, codeRight = 0, data = 0, dataRight = 0;
    double CodePercent() const { return code ? 100.0 * codeRight / code : 100.0; }
    double DataPercent() const { return data ? 100.0 * dataRight / data : 100.0; }
    Score& operator+=(const Score& o) {
        code += o.code;
        codeRight += o.codeRight;
        data += o.data;
        dataRight += o.dataRight;
        return *this;
    }
};

inline Score ScoreAnalysis(const analysis::AnalysedProgram& program, const std::vector<Truth>& truth) {
    Score score;
    for (const analysis::Item& item : program.items) {
        const bool code = item.kind == analysis::ItemKind::Instruction;
        for (std::int64_t o = item.offset; o < item.offset + item.length; ++o) {
            if (o >= static_cast<std::int64_t>(truth.size())) break;
            const Truth t = truth[static_cast<std::size_t>(o)];
            if (t == Truth::Code) {
                ++score.code;
                score.codeRight += code;
            } else if (t == Truth::Data) {
                ++score.data;
                score.dataRight += !code;
            }
        }
    }
    return score;
}

// The truth from an ld65 map file (-m): STARTUP, CODE, ONCE and LOWCODE are
// code, EXEHDR and RODATA data; everything else (DATA holds self-modifying
// code as well as data) is left out.
inline std::vector<Truth> TruthFromLinkerMap(const std::string& mapText, int loadAddress, std::size_t bodyLength) {
    std::vector<Truth> truth(bodyLength, Truth::Unscored);
    std::istringstream lines(mapText);
    std::string line;
    bool inSegments = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Segment list:", 0) == 0) {
            inSegments = true;
            continue;
        }
        if (!inSegments) continue;
        if (line.empty()) {
            if (truth.empty() || std::find(truth.begin(), truth.end(), Truth::Code) != truth.end()) break;
            continue;
        }
        std::istringstream fields(line);
        std::string name, start, end;
        fields >> name >> start >> end;
        Truth kind = Truth::Unscored;
        if (name == "STARTUP" || name == "CODE" || name == "ONCE" || name == "LOWCODE") kind = Truth::Code;
        if (name == "EXEHDR" || name == "RODATA") kind = Truth::Data;
        if (kind == Truth::Unscored) continue;
        const long first = std::stol(start, nullptr, 16), last = std::stol(end, nullptr, 16);
        for (long a = first; a <= last; ++a) {
            const long o = a - loadAddress;
            if (o >= 0 && o < static_cast<long>(bodyLength)) truth[static_cast<std::size_t>(o)] = kind;
        }
    }
    return truth;
}

// The first address of a segment in an ld65 map, -1 when it has none.
inline int SegmentStart(const std::string& mapText, const std::string& segment) {
    std::istringstream lines(mapText);
    std::string line;
    bool inSegments = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Segment list:", 0) == 0) inSegments = true;
        if (!inSegments) continue;
        std::istringstream fields(line);
        std::string name, start;
        fields >> name >> start;
        if (name == segment) return static_cast<int>(std::stol(start, nullptr, 16));
    }
    return -1;
}

}  // namespace korpel::test
