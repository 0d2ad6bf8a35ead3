#pragma once

// Runs the real assemblers the export writes for on a piece of source, so
// tests can compare their bytes with what Korpel expects.

#include <cstdlib>
#include <optional>
#include <string>

#include "cpu/opcode_info.h"
#include "temp_dir.h"

namespace korpel::test {

inline const char* AssemblerName(cpu::Assembler assembler) {
    switch (assembler) {
        case cpu::Assembler::Acme: return "ACME";
        case cpu::Assembler::Tass64: return "64tass";
        case cpu::Assembler::Ca65: return "ca65";
        case cpu::Assembler::Dasm: return "dasm";
        case cpu::Assembler::KickAss: return "Kick Assembler";
    }
    return "?";
}

// The commands an assembler needs; scripts/install-deps.sh installs them.
inline bool AssemblerInstalled(cpu::Assembler assembler) {
    const char* check = "";
    switch (assembler) {
        case cpu::Assembler::Acme: check = "command -v acme"; break;
        case cpu::Assembler::Tass64: check = "command -v 64tass"; break;
        case cpu::Assembler::Ca65: check = "command -v ca65 && command -v ld65"; break;
        case cpu::Assembler::Dasm: check = "command -v dasm"; break;
        case cpu::Assembler::KickAss: check = "false"; break;  // not a Debian package
    }
    return std::system((std::string("{ ") + check + "; } >/dev/null 2>&1").c_str()) == 0;
}

struct AssemblyResult {
    bool ok = false;       // the assembler reported success
    Bytes bytes;           // its output without a load address
    std::string log;       // what it said
};

// Assembles `lines` (one statement each, written indented) at $1000 with the
// undocumented opcodes switched on, as the export writes them. `prelude` goes
// at column 0 before the origin, for definitions such as `NAME = $FFD2`.
inline AssemblyResult AssembleAt1000(cpu::Assembler assembler, const std::string& lines,
                                     const std::string& prelude = "") {
    TempDir dir;
    std::string head, command;
    std::string d = "'";
    d += dir.Path().string();
    d += '\'';
    switch (assembler) {
        case cpu::Assembler::Acme:
            head = "!cpu 6510\n" + prelude + "*=$1000\n";
            command = "acme -f plain -o " + d + "/out.bin " + d + "/in.s";
            break;
        case cpu::Assembler::Tass64:
            head = ".cpu \"6502i\"\n" + prelude + "*=$1000\n";
            command = "64tass -q -b -o " + d + "/out.bin " + d + "/in.s";
            break;
        case cpu::Assembler::Ca65:
            head = ".setcpu \"6502X\"\n" + prelude + ".org $1000\n";
            std::ofstream(dir.File("flat.cfg")) << "MEMORY { RAM: start = $1000, size = $F000, file = %O; }\n"
                                                   "SEGMENTS { CODE: load = RAM, type = rw; }\n";
            command = "ca65 " + d + "/in.s -o " + d + "/in.o && ld65 -C " + d + "/flat.cfg " + d + "/in.o -o " +
                      d + "/out.bin";
            break;
        case cpu::Assembler::Dasm:
            head = " processor 6502\n" + prelude + " org $1000\n";
            command = "dasm " + d + "/in.s -f3 -o" + d + "/out.bin";
            break;
        case cpu::Assembler::KickAss: command = "false"; break;  // not installed here
    }
    std::string body;
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        body += ' ';
        body.append(lines, start, end - start);
        body += '\n';
        start = end + 1;
    }
    std::ofstream(dir.File("in.s")) << head << body;
    AssemblyResult result;
    result.ok = std::system((command + " >" + d + "/log.txt 2>&1").c_str()) == 0;
    result.log = ReadAll(dir.File("log.txt"));
    if (result.ok) {
        const std::string bin = ReadAll(dir.File("out.bin"));
        result.bytes.assign(bin.begin(), bin.end());
    }
    return result;
}

}  // namespace korpel::test
