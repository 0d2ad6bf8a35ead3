#pragma once

#include <cstdint>
#include <vector>

#include "analysis/code_map.h"

namespace korpel::analysis {

// One header of a threaded interpreter's dictionary (Forth and the like):
// a link to the header before, a name after its count byte, and the code
// field, the address of the machine code that runs the word.
struct ThreadedHeader {
    std::int64_t start = 0;      // body offset of the header's first byte
    std::int64_t count = 0;      // the count byte (low five bits: the name's length)
    std::int64_t name = 0;       // the name's first character
    int length = 0;              // characters of the name
    std::int64_t link = 0;       // the link word
    std::int64_t codeField = 0;  // the code field word
};

// The dictionary among the bytes no trace took: headers in one of the two
// usual layouts (link, count byte, name, code field; or fig-FORTH's count
// byte with bit 7 set, name with its last character's bit 7 set, link, code
// field), each linking to the one before (to its start, or to its count
// byte; the dictionary grows upwards), at least four in a chain that ends
// in a link of 0, each code field
// pointing into the body. Names are printable characters. Only in a program with an interpreter's jump: an
// indirect JMP, or a JMP into the zero page (fig-FORTH's JMP W-1). In body
// order.
std::vector<ThreadedHeader> FindDictionary(const CodeMap& map);

// Makes the headers' bytes data and gives the code each code field points
// at, where it decodes as code (a CODE word's field points just past
// itself; a colon word's at the interpreter's shared routine).
std::vector<std::int64_t> CodeFieldEntries(CodeMap& map, const std::vector<ThreadedHeader>& headers);

}  // namespace korpel::analysis
