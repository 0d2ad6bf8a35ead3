#!/usr/bin/env python3
"""Writes a disk image as a seed of the disk fuzz targets: a size byte, then a
record (sector number, 256 bytes) for every sector that is not all zeros.

    make_disk_seed.py IMAGE SIZE_INDEX SEED
"""
import sys

image, size_index, seed = sys.argv[1], int(sys.argv[2]), sys.argv[3]
data = open(image, "rb").read()
out = bytearray([size_index])
for sector in range(len(data) // 256):
    block = data[sector * 256:(sector + 1) * 256]
    if any(block):
        out += bytes([sector & 0xFF, sector >> 8]) + block
open(seed, "wb").write(out)
