#!/usr/bin/env python3
"""Writes the seed corpora of the SID, cartridge and snapshot fuzz targets,
built from the formats' published layouts around a few bytes of code."""
import os
import struct
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

# LDA #$0F, STA $D418, RTS; INC $D401, RTS
PLAYER = bytes([0xA9, 0x0F, 0x8D, 0x18, 0xD4, 0x60, 0xEE, 0x01, 0xD4, 0x60])
# SEI, LDA #<irq, STA $0314, LDA #>irq, STA $0315, CLI, RTS; irq: INC $D020, JMP $EA31
IRQ = bytes([0x78, 0xA9, 0x0E, 0x8D, 0x14, 0x03, 0xA9, 0x10, 0x8D, 0x15, 0x03, 0x58, 0x60,
             0x00, 0xEE, 0x20, 0xD0, 0x4C, 0x31, 0xEA])


def sid(magic=b"PSID", version=2, load=0x1000, init=0x1000, play=0x1006, flags=0x14, second=0, third=0,
        code=PLAYER, load_in_data=False):
    header = 0x76 if version == 1 else 0x7C
    b = bytearray(header)
    b[0:4] = magic
    struct.pack_into(">HHHHHHHI", b, 4, version, header, 0 if load_in_data else load, init, play, 1, 1, 0)
    b[0x16:0x16 + 4] = b"Seed"
    b[0x36:0x36 + 6] = b"Korpel"
    b[0x56:0x56 + 4] = b"2026"
    if version >= 2:
        struct.pack_into(">HBBBB", b, 0x76, flags, 0, 0, second, third)
    if load_in_data:
        b += struct.pack("<H", load)
    return bytes(b + code)


def crt(kind, exrom, game, chips):
    b = bytearray(0x40)
    b[0:16] = b"C64 CARTRIDGE   "
    struct.pack_into(">IHHBB", b, 0x10, 0x40, 0x0100, kind, exrom, game)
    b[0x20:0x20 + 4] = b"SEED"
    for bank, load, image in chips:
        b += b"CHIP" + struct.pack(">IHHHH", len(image) + 0x10, 0, bank, load, len(image)) + image
    return bytes(b)


def vsf_compact(pc, machine=b"C64"):
    """The compact form the snapshot target reads: where the 64 KiB of RAM
    go, then the file without them."""
    b = bytearray(0x3A)
    b[0:19] = b"VICE Snapshot File\x1a"
    b[0x13], b[0x14] = 2, 0
    b[0x15:0x15 + len(machine)] = machine
    b[0x25:0x25 + 13] = b"VICE Version\x1a"
    b[0x32:0x35] = bytes([3, 7, 1])
    cpu = bytes(8) + bytes([1, 2, 3, 0xF0]) + struct.pack("<H", pc) + bytes([0x24]) + bytes(8)
    b += b"MAINCPU".ljust(16, b"\0") + bytes([1, 2]) + struct.pack("<I", len(cpu) + 22) + cpu
    mem_size = 22 + 4 + 0x10000 + 16
    b += b"C64MEM".ljust(16, b"\0") + bytes([0, 1]) + struct.pack("<I", mem_size) + bytes([0x37, 0x2F, 1, 1])
    at = len(b)
    b += bytes(16)
    b += b"CIA1".ljust(16, b"\0") + bytes([2, 2]) + struct.pack("<I", 22 + 8) + bytes(8)
    return struct.pack("<H", at) + bytes(b)


def write(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    write("sid_file_fuzz", "psid-v2", sid())
    write("sid_file_fuzz", "psid-v1-load-in-data", sid(version=1, load_in_data=True))
    write("sid_file_fuzz", "psid-v4-three-sids", sid(version=4, flags=0x94, second=0x42, third=0xE0))
    write("sid_file_fuzz", "psid-play-0", sid(play=0, code=IRQ))
    write("sid_file_fuzz", "rsid", sid(magic=b"RSID", load=0x1000, play=0, code=IRQ, load_in_data=True))
    roml = bytes([0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30, 0x4C, 0x09, 0x80]).ljust(256, b"\xea")
    write("crt_file_fuzz", "8k-cbm80", crt(0, 0, 1, [(0, 0x8000, roml)]))
    write("crt_file_fuzz", "ocean-banks", crt(5, 0, 1, [(0, 0x8000, roml), (1, 0x8000, roml), (2, 0xA000, roml)]))
    romh = bytes(0x1FFC - 0x100).rjust(0x1FFC, b"\xea") + struct.pack("<HH", 0xE000, 0xE000)
    write("crt_file_fuzz", "easyflash", crt(32, 1, 0, [(0, 0x8000, roml), (0, 0xA000, romh)]))
    write("crt_file_fuzz", "ultimax", crt(0, 1, 0, [(0, 0xE000, romh)]))
    write("vsf_snapshot_fuzz", "c64", vsf_compact(0x0810))
    write("vsf_snapshot_fuzz", "vic20", vsf_compact(0x1000, b"VIC20"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
