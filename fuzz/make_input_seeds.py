#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets for the new ways in: --also's
joined memory, the name forms, raw binaries and snapshot start states, in the
compact forms their targets read (see each target's opening comment). The
name forms reuse the T64, P00, SID and cartridge seeds as the files named."""
import os
import struct

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

# LDA #$01, STA $D020, JMP $C005 (a loop at $C005)
LOOP = bytes([0xA9, 0x01, 0x8D, 0x20, 0xD0, 0x4C, 0x05, 0xC0])
# 10 SYS 2061: LDA #'O', JSR $FFD2, JMP $0812
BASIC = bytes([0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00,
               0xA9, 0x4F, 0x20, 0xD2, 0xFF, 0x4C, 0x12, 0x08])


def write(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def seed(target, name):
    with open(os.path.join(root, target, name), "rb") as f:
        return f.read()


def piece(address, data):
    return struct.pack("<HH", address, len(data)) + data


write("joined_memory_fuzz", "program-and-tables", piece(0xC000, LOOP) + piece(0x1000, bytes(range(64))))
write("joined_memory_fuzz", "basic-below-and-above", piece(0x0801, BASIC) + piece(0x0400, b"\x20" * 40) +
      piece(0x2000, b"\xEA" * 16))
write("joined_memory_fuzz", "three-overlapping", piece(0x1000, b"\xAA" * 256) + piece(0x1080, b"\xBB" * 16) +
      piece(0x1088, b"\xCC" * 32))
write("joined_memory_fuzz", "past-the-top", piece(0xFFF0, b"\xEA" * 32) + piece(0xFFF8, b"\x60" * 32))
write("joined_memory_fuzz", "many-at-one-address", b"".join(piece(0x8000, bytes([i])) for i in range(12)))

files = {"t64": 0, "p00": 1, "d64": 2, "crt": 3, "sid": 4, "vsf": 5, "prg": 6, "plain": 7}
t64 = seed("t64_image_fuzz", "good")
p00 = seed("p00_image_fuzz", "good")
sid = seed("sid_file_fuzz", "psid-v2")
crt = seed("crt_file_fuzz", "ocean-banks")
program = b"\x00\xC0" + LOOP
for name, (kind, given, data) in {
    "t64-by-name": ("t64", "f.t64:DEMO", t64),
    "t64-whole": ("t64", "f.t64", t64),
    "t64-missing-name": ("t64", "f.t64:NOTHING", t64),
    "p00-by-name": ("p00", "f.p00:*", p00),
    "cartridge-bank": ("crt", "f.crt:1", crt),
    "cartridge-no-bank": ("crt", "f.crt:9", crt),
    "tune": ("sid", "f.sid", sid),
    "program": ("prg", "f.prg", program),
    "program-as-raw": ("prg", "f.prg@$1000", program),
    "raw-decimal": ("plain", "f@4096", LOOP),
    "raw-hex": ("plain", "f@$C000", LOOP),
    "raw-no-address": ("plain", "f@", LOOP),
}.items():
    write("name_form_fuzz", name, bytes([files[kind]]) + given.encode() + b"\0" + data)

write("raw_binary_fuzz", "code-at-c000", struct.pack("<H", 0xC000) + LOOP)
write("raw_binary_fuzz", "basic-at-0801", struct.pack("<H", 0x0801) + BASIC)
write("raw_binary_fuzz", "past-the-top", struct.pack("<H", 0xFFF8) + b"\xEA" * 24)
write("raw_binary_fuzz", "empty", struct.pack("<H", 0x1000))


def state(a=0, x=0, y=0, sp=0xF0, p=0x24, pc=0xC000, direction=0x2F, port=0x37, entry=None, load=0xC000, memory=LOOP):
    flag = 1 if entry is not None else 0
    return (bytes([a, x, y, sp, p]) + struct.pack("<H", pc) + bytes([direction, port, flag]) +
            struct.pack("<H", entry or 0) + struct.pack("<H", load) + memory)


write("start_state_fuzz", "loop", state())
write("start_state_fuzz", "mid-loop", state(pc=0xC005))
write("start_state_fuzz", "with-entry", state(entry=0xC002))
write("start_state_fuzz", "roms-out", state(port=0x34, direction=0xFF))
# CHROUT of X and Y through the RAM vector at $0326, then a loop
chrout = bytes([0x8A, 0x20, 0xD2, 0xFF, 0x98, 0x20, 0xD2, 0xFF, 0x4C, 0x08, 0x03])
write("start_state_fuzz", "printing", state(x=0x4B, y=0x4F, pc=0x0300, load=0x0300,
                                            memory=chrout + bytes(0x326 - 0x300 - len(chrout)) + b"\xCA\xF1"))
write("start_state_fuzz", "stack-empty", state(sp=0x00, p=0xFF, pc=0xC000))
