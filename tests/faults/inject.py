#!/usr/bin/env python3
"""Fault injection: puts each fault below into the engine, one at a time,
rebuilds, runs the whole suite and reports which tests caught it; every fault
must be caught. The source is restored after each, whatever happens.

    tests/faults/inject.py [BUILD_DIR] [NUMBER...]

BUILD_DIR defaults to build/. A fault whose text is no longer in its file is
reported as such: rewrite it for the code as it now stands.
"""
import os
import subprocess
import sys

# (name, file, text, the text with the fault in it)
FAULTS = [
 ("1 LOAD and SAVE swapped", "engine/c64/basic_keywords.cpp", '"STOP", "ON",    "WAIT",   "LOAD", "SAVE",', '"STOP", "ON",    "WAIT",   "SAVE", "LOAD",'),
 ("2 $89 NOP listed as SKB", "engine/cpu/undocumented_opcodes.cpp", '{0x89, "NOP", Immediate,', '{0x89, "SKB", Immediate,'),
 ("3 no fsync before the rename", "engine/program/replace_file.cpp", "if (!inPlace_ && ::fsync(fd_) != 0) error = errno;", "if (false && !inPlace_ && ::fsync(fd_) != 0) error = errno;"),
 ("4 shifted letters in upper case in data comments", "engine/analysis/data_lines.cpp", "const bool small = shifted != lowerCase;", "const bool small = shifted == lowerCase;"),
 ("5 C64S signature refused", "engine/images/t64_image.cpp", "(image[3] == ' ' || image[3] == 'S')", "(image[3] == ' ')"),
 ("6 text rule drops the last pair", "engine/analysis/data_lines.cpp", "pair = (p[0] & p[1]) | (p[1] & p[2]) | (p[2] & p[3]);", "pair = (p[0] & p[1]) | (p[1] & p[2]);"),
 ("7 wrong target in a wrapping branch's comment", "engine/source/source_writer.cpp", 'const std::string instruction(cpu::FormatOpcode(info, bytes + 1, address).Text());\n                    WriteBytes(piece.offset, piece.length, Joined(instruction + ": the branch wraps past $FFFF", comment));', 'const std::string instruction(cpu::FormatOpcode(info, bytes + 1, address + 1).Text());\n                    WriteBytes(piece.offset, piece.length, Joined(instruction + ": the branch wraps past $FFFF", comment));'),
 ("8 GO token spelt GOTO", "engine/c64/basic_keywords.cpp", '"LEFT$", "RIGHT$", "MID$", "GO",', '"LEFT$", "RIGHT$", "MID$", "GOTO",'),
 ("9 $CB SBX named AXS in the listing", "engine/cpu/undocumented_opcodes.cpp", '{0xCB, "SBX", Immediate,', '{0xCB, "AXS", Immediate,'),
 ("10 $0B ANC named AAC", "engine/cpu/undocumented_opcodes.cpp", '{0x0B, "ANC", Immediate,', '{0x0B, "AAC", Immediate,'),
 ("11 $61-$7A copies not read as shifted letters", "engine/analysis/data_lines.cpp", "const bool shifted = (c >= 0xC1 && c <= 0xDA) || (c >= 0x61 && c <= 0x7A);", "const bool shifted = c >= 0xC1 && c <= 0xDA;"),
 ("12 {shift-Z} read as {$DA}", "engine/c64/basic_tokens.cpp", "if ((c >= 0xC1 && c <= 0xDA) || (c >= 0x61 && c <= 0x7A))", "if ((c >= 0xC1 && c <= 0xD9) || (c >= 0x61 && c <= 0x7A))"),
 ("13 data lines of five bytes (off by one)", "engine/analysis/data_lines.cpp", "while (end < to && end < o + kDataLineBytes &&", "while (end < to && end <= o + kDataLineBytes &&"),
 ("14 long data runs lose their last pair", "engine/analysis/data_lines.cpp", "for (std::size_t i = 1; i < bytes.size(); ++i) pair |=", "for (std::size_t i = 1; i + 1 < bytes.size(); ++i) pair |="),
 ("15 JSR 5 cycles", "engine/cpu/cycle_counts.cpp", '    {"6",  "6",  "-",  "8",  "3",  "3",  "5",  "5",  "4",  "2",  "2",  "2",  "4",  "4",  "6",  "6"},   // 2', '    {"5",  "6",  "-",  "8",  "3",  "3",  "5",  "5",  "4",  "2",  "2",  "2",  "4",  "4",  "6",  "6"},   // 2'),
 ("16 $0316 not a vector", "engine/machines/machines.cpp", "{R(0xA000, 0xBFFF), R(0xE000, 0xFFFF), kNone}, {0x0314, 0x0316, 0x0318}, 0xD018,", "{R(0xA000, 0xBFFF), R(0xE000, 0xFFFF), kNone}, {0x0314, 0x0314, 0x0318}, 0xD018,"),
 ("17 T64 free slot taken as a file", "engine/images/t64_image.cpp", "if (image[at + kEntryType] == 0) continue;", "if (image[at + kEntryType] == 0 && false) continue;"),
 ("18 quoted PETSCII token expanded", "engine/c64/basic_tokens.cpp", "const char* keyword = quoted ? nullptr : KeywordAt(version, text.subspan(i), length);", "const char* keyword = KeywordAt(version, text.subspan(i), length);"),
 ("19 branch target one short", "engine/cpu/operand_shapes.h", "return address + 2 + static_cast<std::int8_t>(displacement);", "return address + 1 + static_cast<std::int8_t>(displacement);"),
 ("20 a register's name mistyped", "engine/c64/device_comments.cpp", '"VIC Sprite 3 - y position"', '"VIC Sprite 3 - x position"'),
 ("21 CHRIN and CHROUT swapped", "engine/c64/rom_names.cpp", '{0xFFCF, 3, "CHRIN"},  {0xFFD2, 3, "CHROUT"},', '{0xFFCF, 3, "CHROUT"}, {0xFFD2, 3, "CHRIN"},'),
 ("22 ICLOSE and IOPEN swapped", "engine/c64/rom_names.cpp", '{0x031A, 2, "IOPEN"},\n    {0x031C, 2, "ICLOSE"},', '{0x031A, 2, "ICLOSE"},\n    {0x031C, 2, "IOPEN"},'),
 ("23 a new change keeps the redo", "engine/project/project_session.cpp", "    undo_.push_back(before);\n    redo_.clear();", "    undo_.push_back(before);"),
 ("24 light blue's blue off by one", "engine/graphics/c64_palette.cpp", "{0x6C, 0x5E, 0xB5},  // 14 light blue", "{0x6C, 0x5E, 0xB6},  // 14 light blue"),
 ("25 JMP ($xxFF) reads its high byte from the next page", "engine/analysis/indirect_jump_rule.cpp", "vectors.push_back({vector, (vector & 0xFF00) | ((vector + 1) & 0xFF)});", "vectors.push_back({vector, vector + 1});"),
 ("26 !pet stops at 'y'", "engine/source/text_forms.cpp", "    if (c >= 'a' && c <= 'z') return c - 0x20;", "    if (c >= 'a' && c <= 'y') return c - 0x20;"),
 ("27 --colours multicolour 1 and 2 swapped", "cli/picture_command.cpp", "&colours.background, &colours.foreground, &colours.multicolour1,\n                                   &colours.multicolour2};", "&colours.background, &colours.foreground, &colours.multicolour2,\n                                   &colours.multicolour1};"),
 ("28 /dev/stdout followed and replaced", "engine/program/replace_file.cpp", "    if (IsDescriptorLink(target_)) return OpenDescriptorPath(target_);", "    if (false) return OpenDescriptorPath(target_);"),
 ("29 a descriptor path reopened, not shared", "engine/program/replace_file.cpp", "    if (const int own = OwnDescriptor(link); own >= 0) {", "    if (const int own = OwnDescriptor(link); own >= 0 && false) {"),
 ("30 the temporary always named", "engine/program/replace_file.cpp", "if (temporary == Temporary::Unnamed && OpenUnnamed(mode) == 0) return 0;", "if (false && OpenUnnamed(mode) == 0) return 0;"),
 ("31 -o onto the project or imported labels allowed", "cli/run_files.cpp", "            if (program::SameFile(identity, output.path)) {", "            if (false) {"),
 ("32 --also runs from the lowest address", "engine/listing/run_options.cpp", "const unsigned at = facts.loadedAt.value_or(load);", "const unsigned at = load;"),
 ("33 a tune runs from its load address", "engine/formats/sid_file.cpp", "        facts.start = static_cast<std::uint16_t>(tune.initAddress);", "        (void)0;"),
 ("34 every overlap listed", "engine/formats/memory_merge.cpp", "constexpr std::size_t kOverlapsShown = 10;", "constexpr std::size_t kOverlapsShown = 1000000;"),
 ("35 cartridge packets sorted unstably", "engine/formats/crt_file.cpp", "    std::stable_sort(pieces.begin(), pieces.end(),", "    std::sort(pieces.begin(), pieces.end(),"),
 ("36 a line break raw in the heading", "engine/listing/listing_writer.cpp", "static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;", "c == 0x7F ? '?' : c;"),
 ("37 free pages past $FFFF wrap", "engine/formats/sid_file.cpp", "std::min(((h.startPage + h.pageLength) << 8) - 1, 0xFFFFu)", "((h.startPage + h.pageLength) << 8) - 1"),
 ("38 a second memory module taken silently", "engine/formats/vsf_snapshot.cpp", '        if (m.name == "C64MEM") take(mem, memAgain, "C64 memory");', '        if (m.name == "C64MEM" && !mem) mem = m;'),
 ("39 an overlap past $FFFF wraps", "engine/formats/memory_merge.cpp", '" at " + text::MemoryRange(lo, hi));', '" at " + text::FormatRange(lo, hi));'),
 ("40 an empty --also file stretches the memory", "engine/formats/memory_merge.cpp", "        if (p.bytes.empty()) continue;\n        first = std::min", "        first = std::min"),
 ('41 f2 and f4 swapped', 'engine/c64/basic_tokens.cpp', '{0x89, "f2"},           {0x8A, "f4"},', '{0x89, "f4"},           {0x8A, "f2"},'),
 ('42 tracks 18-24 with 18 sectors', 'engine/images/d64_image.cpp', '    {18, 24, 19},', '    {18, 24, 18},'),
 ('43 second SID at $D7E0 refused', 'engine/formats/sid_file.cpp', '(byte >= 0x42 && byte <= 0x7E)', '(byte >= 0x42 && byte < 0x7E)'),
 ("44 '[' not shown as itself in names", 'engine/images/petscii_name.cpp', 'return (c >= 0x20 && c <= 0x5B) || c == 0x5D;', 'return (c >= 0x20 && c < 0x5B) || c == 0x5D;'),
 ('45 $5F not text', 'engine/analysis/text_runs.cpp', 'const bool text = (c >= 0x20 && c <= 0x5F) || letter;', 'const bool text = (c >= 0x20 && c < 0x5F) || letter;'),
 ('46 init in $C000-$CFFF with BASIC banked in', 'engine/emulation/installed_interrupt.cpp', '    if (init < 0xD000) return 0x36;', '    if (init < 0xC000) return 0x36;'),
 ('47 PsidInitPort KERNAL area one page late', 'engine/emulation/installed_interrupt.cpp', '    if (init < 0xE000) return 0x35;', '    if (init < 0xE100) return 0x35;'),
 ('48 immediate pair high/low swapped', 'engine/analysis/immediate_pair_rule.cpp', 'if (other >= 0 && address == storedAt + 1) consider(value, other, first, otherLoad, true);', 'if (other >= 0 && address == storedAt + 1) consider(other, value, otherLoad, first, true);'),
 ('49 zero page,X leaves the zero page', 'engine/emulation/cpu6510_execution.h', 'KORPEL_HOT_INLINE std::uint16_t Zpx() { return static_cast<std::uint8_t>(Fetch() + x_); }', 'KORPEL_HOT_INLINE std::uint16_t Zpx() { return static_cast<std::uint16_t>(Fetch() + x_); }'),
 ('50 zero-page pointer wraps to $0100', 'engine/emulation/cpu6510_execution.h', 'bus_.Read(static_cast<std::uint8_t>(z + 1))', 'bus_.Read(static_cast<std::uint16_t>(z + 1))'),
 ('51 folded search skips capitals wrongly', 'ui/text_search.cpp', "if (!matchCase && c >= 'a' && c <= 'z') skip_[c - 32] = m - 1 - i;", "if (!matchCase && c >= 'a' && c <= 'y') skip_[c - 32] = m - 1 - i;"),
 ('52 a timer underflows a cycle early', 'engine/emulation/cia_timers.h', 'std::uint64_t Underflow() const { return since + count + 1; }', 'std::uint64_t Underflow() const { return since + count; }'),
 ("53 the clock's 50 and 60 Hz swapped", 'engine/emulation/cia_timers.cpp', '(cra_ & 0x80) ? 98525 : 118230;', '(cra_ & 0x80) ? 118230 : 98525;'),
 ('54 a frame of 313 lines', 'engine/emulation/vic_raster.h', 'kLines = 312,', 'kLines = 313,'),
 ('55 hex wins over a label in Go to', 'ui/listing_navigator.cpp', '    if (auto label = map_.LabelAddress(text)) return *label;\n    return HexValue(text);', '    if (auto hex = HexValue(text)) return hex;\n    if (auto label = map_.LabelAddress(text)) return *label;\n    return std::nullopt;'),
 ('56 W and A swapped in the keyboard matrix', 'engine/emulation/keyboard.cpp', '0x33, 0x57, 0x41, 0x34', '0x33, 0x41, 0x57, 0x34'),
 ("57 the keyboard's rows read from the columns not driven", 'engine/emulation/keyboard.cpp', 'if (!((columns >> c) & 1)) rows |= matrix_[c];', 'if ((columns >> c) & 1) rows |= matrix_[c];'),
 ('58 the screen at $0800 before any set-up', 'engine/analysis/vic_setup.cpp', 'if (screens.empty()) screens.push_back(bank + 0x400);', 'if (screens.empty()) screens.push_back(bank + 0x800);'),
 ("59 LOAD's end one short", 'engine/emulation/kernal_io.cpp', '    c.PokeWord(kEnd, at);\n    Untalk(c);', '    c.PokeWord(kEnd, static_cast<std::uint16_t>(at - 1));\n    Untalk(c);'),
 ('60 a tape name keeps its shifted-space padding', 'engine/images/t64_image.cpp', '(name[length - 1] == 0x20 || name[length - 1] == 0xA0 || name[length - 1] == 0x00)', '(name[length - 1] == 0x20 || name[length - 1] == 0x00)'),
 ("61 ISTOP's start-up vector one off", 'engine/emulation/rom_routines.cpp', '0xF157, 0xF1CA, 0xF6ED, 0xF13E,', '0xF157, 0xF1CA, 0xF6EE, 0xF13E,'),
 ("62 an NTSC machine's flag", 'engine/emulation/c64_machine.cpp', 'r[0x02A6] = 1;', 'r[0x02A6] = 0;'),
 ('63 the last device 9', 'engine/emulation/c64_machine.cpp', 'r[0xBA] = 8;', 'r[0xBA] = 9;'),
 ("64 BASIC 3.5's BOX and CIRCLE swapped", 'engine/c64/basic_keywords.cpp', '"BOX",      "CIRCLE",', '"CIRCLE",   "BOX",'),
]


def failed_tests(ctest_output):
    failed = []
    for line in ctest_output.splitlines():
        line = line.strip()
        if ' - ' in line and any(s in line for s in ('(Failed)', '(Timeout)', '(SEGFAULT)', '(Subprocess aborted)')):
            failed.append(line.split(' - ', 1)[1].rsplit(' (', 1)[0].split('  #')[0].strip())
    return failed


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = sys.argv[1:]
    build = os.path.join(root, 'build')
    if args and not args[0].isdigit():
        build = os.path.abspath(args.pop(0))
    only = set(args)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    missed = 0
    for name, path, old, new in FAULTS:
        if only and name.split()[0] not in only:
            continue
        file = os.path.join(root, path)
        text = open(file).read()
        if text.count(old) != 1:
            print(f'{name}: its text is not in {path} once; rewrite the fault', flush=True)
            missed += 1
            continue
        open(file, 'w').write(text.replace(old, new))
        try:
            built = subprocess.run(['cmake', '--build', build, '-j6'], capture_output=True, text=True)
            if built.returncode != 0:
                print(f'{name}: does not build', flush=True)
                missed += 1
                continue
            run = subprocess.run(['ctest', '--test-dir', build, '-j6'], capture_output=True, text=True, env=env)
            failed = failed_tests(run.stdout)
            print(f'{name}: ' + (f'caught by {len(failed)}' if failed else 'NOT CAUGHT'), flush=True)
            for test in failed[:5]:
                print('    ' + test, flush=True)
            missed += not failed
        finally:
            open(file, 'w').write(text)
    subprocess.run(['cmake', '--build', build, '-j6'], capture_output=True)
    return 1 if missed else 0


if __name__ == '__main__':
    sys.exit(main())
