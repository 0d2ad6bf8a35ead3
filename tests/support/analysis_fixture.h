#pragma once

// Small programs written in ACME syntax, assembled at $1000 and analysed, so
// that each rule's test reads as the code it is about.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/analysed_program.h"
#include "temp_dir.h"

namespace korpel::test {

inline bool HaveAcme() { return std::system("command -v acme >/dev/null 2>&1") == 0; }

// The bytes ACME makes of `source` (labels at column 0, statements indented)
// placed at `origin`, undocumented opcodes allowed.
inline Bytes AssembleAcme(const std::string& source, int origin = 0x1000) {
    TempDir dir;
    char head[32];
    std::snprintf(head, sizeof head, "!cpu 6510\n*=$%04X\n", origin);
    std::ofstream(dir.File("in.s")) << head << source << "\n";
    const std::string command = "acme -f plain -o '" + dir.File("out.bin") + "' '" + dir.File("in.s") + "' >'" +
                                dir.File("log.txt") + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "acme failed: " << ReadAll(dir.File("log.txt")) << source;
        return {};
    }
    const std::string bin = ReadAll(dir.File("out.bin"));
    return Bytes(bin.begin(), bin.end());
}

// The item that holds `address`, or null.
inline const analysis::Item* ItemAt(const analysis::AnalysedProgram& program, int address) {
    const std::int64_t offset = address - program.loadAddress;
    for (const analysis::Item& item : program.items)
        if (offset >= item.offset && offset < item.offset + item.length) return &item;
    return nullptr;
}

// Whether an instruction starts at `address`.
inline bool CodeAt(const analysis::AnalysedProgram& program, int address) {
    const analysis::Item* item = ItemAt(program, address);
    return item && item->kind == analysis::ItemKind::Instruction && item->offset == address - program.loadAddress;
}

// Whether the byte at `address` is data.
inline bool DataAt(const analysis::AnalysedProgram& program, int address) {
    const analysis::Item* item = ItemAt(program, address);
    return item && item->kind != analysis::ItemKind::Instruction;
}

// Items cover the body front to back, none twice, none dropped.
inline void ExpectComplete(const analysis::AnalysedProgram& program) {
    std::int64_t next = 0;
    for (const analysis::Item& item : program.items) {
        ASSERT_EQ(item.offset, next);
        ASSERT_GE(item.length, 1u);
        next += item.length;
    }
    EXPECT_EQ(next, program.bodyLength);
}

}  // namespace korpel::test
