#pragma once

// Kick Assembler is not a Debian package, so the round trips cannot run it.
// This is the second reading of its manual (Kick Assembler Reference Manual,
// Mads Nielsen) that stands in for it: the part of its language the export
// writes, assembled by the manual's rules and its opcode table, typed here
// from the manual's appendix and not taken from the product. It is strict
// where the manual is silent: it refuses what the manual does not show to
// work, so that a source it accepts stays within what the manual promises.

#include <string>

#include "temp_dir.h"

namespace korpel::test {

struct KickAssembly {
    bool ok = false;
    Bytes file;       // the .prg: load address, then the bytes
    std::string log;  // the first error, with its line
};

// What "java -jar KickAss.jar SOURCE -o PROGRAM" would write for `source`.
KickAssembly AssembleAsKickAssembler(const std::string& source);

// The opcode of `mnemonic` in `mode` by the manual's tables (A.3.1 and
// A.3.2, the default "_6502" set), or -1. Modes are named as the manual's
// columns: noarg imm zp zpx zpy izx izy abs abx aby ind rel.
int KickAssemblerOpcode(const std::string& mnemonic, const std::string& mode);

}  // namespace korpel::test
