#include "cpu/undocumented_opcodes.h"

namespace korpel::cpu {

// The 105 opcodes the NMOS 6502 (and the C64's 6510) decodes beyond the
// documented 151. Modes, and the names in the listing column, follow the
// opcode matrix of "NMOS 6510 Unintended Opcodes" (groepaz) and the oxyron
// opcode table (www.oxyron.de/html/opcodes02.html). The assembler columns were
// established by assembling every name in every mode with ACME 0.97, 64tass
// 1.58, ca65 2.19 and dasm 2.20 (which takes them under plain `processor
// 6502`); undocumented_opcodes_test assembles every row to keep them honest.
//
// Where the assemblers differ, the listing takes the name most of them accept:
//   $4B  ALR: ACME, 64tass, ca65 alr (ACME, 64tass also asr); dasm only asr
//   $AB  LXA: ACME, 64tass, dasm lxa; ca65 only lax (64tass takes both)
//   $CB  SBX: ACME, 64tass, dasm sbx; ca65 only axs (ACME rejects axs)
//   $9B  TAS: ACME, 64tass, ca65 tas; dasm only shs (64tass takes both)
//   $Ex  ISC: ACME, 64tass, ca65 isc; dasm only isb (64tass also isb, ins)
//   $02  JAM: ACME, 64tass, ca65 jam; dasm has no name for any JAM
// Other aliases each assembler takes (64tass: dcm, xaa, ahx, lae, lds; ACME:
// dop, top) are not needed. ACME warns on ANE and LXA with a non-zero
// immediate but assembles them.
//
// A null column: that assembler's mnemonic always picks another opcode (the
// JAM copies, the extra NOPs, ANC $2B, SBC $EB), so the export writes the
// byte instead. 35 opcodes have no name in any of the four.
//
// The Kick Assembler column is its manual's table of the "_6502" instruction
// set (Kick Assembler Reference Manual, A.3.2 "Illegal 6502 Mnemonics"), its
// default: names for $2B (anc2) and $EB (sbc2), none for a JAM, and the
// extra NOPs only in the six modes that table gives ($EA, $80, $04, $14,
// $0C, $1C). Of its aliases the listing's names are taken where it has them
// (sha, sbx, lxa, ane). Kick Assembler is not a Debian package: this column
// is checked against the manual's table, not assembled here.
//
//  opcode listing mode               ACME       64tass     ca65       dasm       Kick Assembler
const UndocumentedOpcode UndocumentedTable[kUndocumentedCount] = {
    {0x02, "JAM", Implied,          "jam",     "jam",     "jam",     nullptr,   nullptr},
    {0x03, "SLO", IndexedIndirect,  "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x04, "NOP", ZeroPage,         "nop",     "nop",     "nop",     "nop",     "nop"},
    {0x07, "SLO", ZeroPage,         "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x0B, "ANC", Immediate,        "anc",     "anc",     "anc",     "anc",     "anc"},
    {0x0C, "NOP", Absolute,         "nop",     "nop",     "nop",     "nop",     "nop"},
    {0x0F, "SLO", Absolute,         "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x12, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x13, "SLO", IndirectIndexed,  "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x14, "NOP", ZeroPageX,        "nop",     "nop",     "nop",     "nop",     "nop"},
    {0x17, "SLO", ZeroPageX,        "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x1A, "NOP", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x1B, "SLO", AbsoluteY,        "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x1C, "NOP", AbsoluteX,        "nop",     "nop",     "nop",     "nop",     "nop"},
    {0x1F, "SLO", AbsoluteX,        "slo",     "slo",     "slo",     "slo",     "slo"},
    {0x22, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x23, "RLA", IndexedIndirect,  "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x27, "RLA", ZeroPage,         "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x2B, "ANC", Immediate,        nullptr,   nullptr,   nullptr,   nullptr,   "anc2"},
    {0x2F, "RLA", Absolute,         "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x32, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x33, "RLA", IndirectIndexed,  "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x34, "NOP", ZeroPageX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x37, "RLA", ZeroPageX,        "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x3A, "NOP", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x3B, "RLA", AbsoluteY,        "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x3C, "NOP", AbsoluteX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x3F, "RLA", AbsoluteX,        "rla",     "rla",     "rla",     "rla",     "rla"},
    {0x42, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x43, "SRE", IndexedIndirect,  "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x44, "NOP", ZeroPage,         nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x47, "SRE", ZeroPage,         "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x4B, "ALR", Immediate,        "alr",     "alr",     "alr",     "asr",     "alr"},
    {0x4F, "SRE", Absolute,         "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x52, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x53, "SRE", IndirectIndexed,  "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x54, "NOP", ZeroPageX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x57, "SRE", ZeroPageX,        "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x5A, "NOP", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x5B, "SRE", AbsoluteY,        "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x5C, "NOP", AbsoluteX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x5F, "SRE", AbsoluteX,        "sre",     "sre",     "sre",     "sre",     "sre"},
    {0x62, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x63, "RRA", IndexedIndirect,  "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x64, "NOP", ZeroPage,         nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x67, "RRA", ZeroPage,         "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x6B, "ARR", Immediate,        "arr",     "arr",     "arr",     "arr",     "arr"},
    {0x6F, "RRA", Absolute,         "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x72, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x73, "RRA", IndirectIndexed,  "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x74, "NOP", ZeroPageX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x77, "RRA", ZeroPageX,        "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x7A, "NOP", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x7B, "RRA", AbsoluteY,        "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x7C, "NOP", AbsoluteX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x7F, "RRA", AbsoluteX,        "rra",     "rra",     "rra",     "rra",     "rra"},
    {0x80, "NOP", Immediate,        "nop",     "nop",     "nop",     "nop",     "nop"},
    {0x82, "NOP", Immediate,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x83, "SAX", IndexedIndirect,  "sax",     "sax",     "sax",     "sax",     "sax"},
    {0x87, "SAX", ZeroPage,         "sax",     "sax",     "sax",     "sax",     "sax"},
    {0x89, "NOP", Immediate,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x8B, "ANE", Immediate,        "ane",     "ane",     "ane",     "ane",     "ane"},
    {0x8F, "SAX", Absolute,         "sax",     "sax",     "sax",     "sax",     "sax"},
    {0x92, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0x93, "SHA", IndirectIndexed,  "sha",     "sha",     "sha",     "sha",     "sha"},
    {0x97, "SAX", ZeroPageY,        "sax",     "sax",     "sax",     "sax",     "sax"},
    {0x9B, "TAS", AbsoluteY,        "tas",     "tas",     "tas",     "shs",     "tas"},
    {0x9C, "SHY", AbsoluteX,        "shy",     "shy",     "shy",     "shy",     "shy"},
    {0x9E, "SHX", AbsoluteY,        "shx",     "shx",     "shx",     "shx",     "shx"},
    {0x9F, "SHA", AbsoluteY,        "sha",     "sha",     "sha",     "sha",     "sha"},
    {0xA3, "LAX", IndexedIndirect,  "lax",     "lax",     "lax",     "lax",     "lax"},
    {0xA7, "LAX", ZeroPage,         "lax",     "lax",     "lax",     "lax",     "lax"},
    {0xAB, "LXA", Immediate,        "lxa",     "lxa",     "lax",     "lxa",     "lxa"},
    {0xAF, "LAX", Absolute,         "lax",     "lax",     "lax",     "lax",     "lax"},
    {0xB2, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xB3, "LAX", IndirectIndexed,  "lax",     "lax",     "lax",     "lax",     "lax"},
    {0xB7, "LAX", ZeroPageY,        "lax",     "lax",     "lax",     "lax",     "lax"},
    {0xBB, "LAS", AbsoluteY,        "las",     "las",     "las",     "las",     "las"},
    {0xBF, "LAX", AbsoluteY,        "lax",     "lax",     "lax",     "lax",     "lax"},
    {0xC2, "NOP", Immediate,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xC3, "DCP", IndexedIndirect,  "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xC7, "DCP", ZeroPage,         "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xCB, "SBX", Immediate,        "sbx",     "sbx",     "axs",     "sbx",     "sbx"},
    {0xCF, "DCP", Absolute,         "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xD2, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xD3, "DCP", IndirectIndexed,  "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xD4, "NOP", ZeroPageX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xD7, "DCP", ZeroPageX,        "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xDA, "NOP", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xDB, "DCP", AbsoluteY,        "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xDC, "NOP", AbsoluteX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xDF, "DCP", AbsoluteX,        "dcp",     "dcp",     "dcp",     "dcp",     "dcp"},
    {0xE2, "NOP", Immediate,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xE3, "ISC", IndexedIndirect,  "isc",     "isc",     "isc",     "isb",     "isc"},
    {0xE7, "ISC", ZeroPage,         "isc",     "isc",     "isc",     "isb",     "isc"},
    {0xEB, "SBC", Immediate,        nullptr,   nullptr,   nullptr,   nullptr,   "sbc2"},
    {0xEF, "ISC", Absolute,         "isc",     "isc",     "isc",     "isb",     "isc"},
    {0xF2, "JAM", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xF3, "ISC", IndirectIndexed,  "isc",     "isc",     "isc",     "isb",     "isc"},
    {0xF4, "NOP", ZeroPageX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xF7, "ISC", ZeroPageX,        "isc",     "isc",     "isc",     "isb",     "isc"},
    {0xFA, "NOP", Implied,          nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xFB, "ISC", AbsoluteY,        "isc",     "isc",     "isc",     "isb",     "isc"},
    {0xFC, "NOP", AbsoluteX,        nullptr,   nullptr,   nullptr,   nullptr,   nullptr},
    {0xFF, "ISC", AbsoluteX,        "isc",     "isc",     "isc",     "isb",     "isc"},
};

const UndocumentedOpcode* FindUndocumented(std::uint8_t opcode) {
    // A table indexed by byte, built once from the rows above.
    struct Index {
        const UndocumentedOpcode* row[256] = {};
        Index() {
            for (const UndocumentedOpcode& r : UndocumentedTable) row[r.opcode] = &r;
        }
    };
    static const Index index;
    return index.row[opcode];
}

}  // namespace korpel::cpu
