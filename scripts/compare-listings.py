#!/usr/bin/env python3
"""Compares what two korpel-list binaries write over one corpus.

For restructurings that must not change a byte of output: build the
reference (main before the change) somewhere outside the tree, then

    scripts/compare-listings.py REFERENCE/korpel-list build/cli/korpel-list

runs both over the same inputs in every option set and reports each case
whose standard output, standard error, exit status or written files differ.
The corpus is made in a scratch folder: the example programs, the tests'
program fixtures, cc65's samples built as the tests build them (when cl65
is installed), random bodies at several load addresses, disk and tape
images, SID tunes, cartridges, snapshots, raw binaries, joined memories and
projects with marks, names, comments and notes. --quick takes a smaller
corpus; --keep leaves the scratch folder for a look at the differences.
Exit status: 0 when everything agrees, 1 when something differs.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CC65_SAMPLES = "/usr/share/cc65/samples"


def prg(load, body):
    return struct.pack("<H", load & 0xFFFF) + bytes(body)


def random_body(rng, length):
    return bytes(rng.randrange(256) for _ in range(length))


# Documented instructions with random operands: code-like bodies.
DOCUMENTED = [0x69, 0x65, 0x75, 0x6D, 0x7D, 0x79, 0x61, 0x71, 0x29, 0x0A, 0x06, 0x90, 0xB0, 0xF0, 0x24, 0x2C,
              0x30, 0xD0, 0x10, 0x00, 0x18, 0xD8, 0x58, 0xC9, 0xC5, 0xCD, 0xE0, 0xC0, 0xC6, 0xCE, 0xCA, 0x88,
              0x49, 0xE6, 0xEE, 0xE8, 0xC8, 0x4C, 0x6C, 0x20, 0xA9, 0xA5, 0xB5, 0xAD, 0xBD, 0xB9, 0xA1, 0xB1,
              0xA2, 0xA6, 0xB6, 0xAE, 0xBE, 0xA0, 0xA4, 0xB4, 0xAC, 0xBC, 0x4A, 0xEA, 0x09, 0x48, 0x68, 0x2A,
              0x6A, 0x40, 0x60, 0xE9, 0x38, 0xF8, 0x78, 0x85, 0x95, 0x8D, 0x9D, 0x99, 0x81, 0x91, 0x86, 0x96,
              0x8E, 0x84, 0x94, 0x8C, 0xAA, 0xA8, 0xBA, 0x8A, 0x9A, 0x98]
LENGTHS = {}
for op in DOCUMENTED:
    LENGTHS[op] = 1
for op in [0x69, 0x65, 0x75, 0x61, 0x71, 0x29, 0x06, 0x90, 0xB0, 0xF0, 0x24, 0x30, 0xD0, 0x10, 0xC9, 0xC5, 0xE0,
           0xC0, 0xC6, 0x49, 0xE6, 0xA9, 0xA5, 0xB5, 0xA1, 0xB1, 0xA2, 0xA6, 0xB6, 0xA0, 0xA4, 0xB4, 0x09, 0xE9,
           0x85, 0x95, 0x81, 0x91, 0x86, 0x96, 0x84, 0x94]:
    LENGTHS[op] = 2
for op in [0x6D, 0x7D, 0x79, 0x2C, 0xCD, 0xCE, 0xEE, 0x4C, 0x6C, 0x20, 0xAD, 0xBD, 0xB9, 0xAE, 0xBE, 0xAC, 0xBC,
           0x8D, 0x9D, 0x99, 0x8E, 0x8C]:
    LENGTHS[op] = 3


def code_body(rng, length, load):
    out = bytearray()
    while len(out) < length:
        op = rng.choice(DOCUMENTED)
        out.append(op)
        for _ in range(LENGTHS[op] - 1):
            # Operands near the body now and then, so that labels appear.
            if rng.random() < 0.5:
                out.append(rng.randrange(256))
            else:
                out.append(((load + rng.randrange(max(1, length))) >> (8 * (len(out) % 2))) & 0xFF)
    return bytes(out[:length])


def text_body(rng, length):
    # PETSCII letters, screen codes and a few control bytes: text and its edges.
    alphabet = list(range(0x41, 0x5B)) + list(range(0xC1, 0xDB)) + [0x20, 0x0D, 0x22, 0x5C, 0x00, 0x93, 0xA0]
    alphabet += list(range(0x01, 0x1B)) + list(range(0x30, 0x3A))
    return bytes(rng.choice(alphabet) for _ in range(length))


def basic_stub(sys_address):
    text = str(sys_address).encode()
    line = struct.pack("<H", 0x080B + len(text) - 4 + 1) + struct.pack("<H", 10) + b"\x9e" + text + b"\x00"
    return line + b"\x00\x00"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


class Corpus:
    def __init__(self, folder, quick):
        self.folder = folder
        self.quick = quick
        self.programs = []   # (name, path, load, length)
        self.others = []     # (name, path, kind): images, tunes, ...
        self.projects = []   # (name, path)

    def file(self, name):
        return os.path.join(self.folder, name)

    def add_program(self, name, data):
        path = write(self.file(name), data)
        load = data[0] | data[1] << 8 if len(data) >= 2 else 0
        self.programs.append((name, path, load, max(0, len(data) - 2)))
        return path

    def build(self):
        rng = random.Random(35)
        for name in sorted(os.listdir(os.path.join(ROOT, "examples"))):
            if name.endswith(".prg"):
                with open(os.path.join(ROOT, "examples", name), "rb") as f:
                    self.add_program("example-" + name, f.read())
        for sub in ["tests/cli/listings", "tests/engine/analysis/handwritten", "tests/engine/analysis/handwritten2",
                    "tests/engine/emulation/traced"]:
            folder = os.path.join(ROOT, sub)
            if not os.path.isdir(folder):
                continue
            for name in sorted(os.listdir(folder)):
                if name.endswith(".prg"):
                    with open(os.path.join(folder, name), "rb") as f:
                        self.add_program(sub.replace("/", "-") + "-" + name, f.read())
        self.build_cc65()
        loads = [0x0000, 0x0801, 0x1000, 0xC000, 0xFF00, 0xFFF0, 0xFFFF]
        sizes = [0, 1, 2, 3, 100, 4096] if self.quick else [0, 1, 2, 3, 17, 100, 700, 4096, 20000, 65536, 70000]
        for load in loads:
            for size in sizes:
                self.add_program("random-%04x-%d.prg" % (load, size), prg(load, random_body(rng, size)))
        for load in [0x0801, 0xC000, 0xF000]:
            for size in ([300] if self.quick else [300, 5000, 30000]):
                self.add_program("code-%04x-%d.prg" % (load, size), prg(load, code_body(rng, size, load)))
                self.add_program("text-%04x-%d.prg" % (load, size), prg(load, text_body(rng, size)))
        # A BASIC stub before code, the usual start of a program.
        self.add_program("basic-stub.prg", prg(0x0801, basic_stub(2061) + code_body(rng, 2000, 0x080D)))
        self.build_containers(rng)
        self.build_projects(rng)

    def build_cc65(self):
        if shutil.which("cl65") is None or not os.path.isdir(CC65_SAMPLES):
            print("compare-listings: cl65 or cc65's samples missing: no cc65 programs", file=sys.stderr)
            return
        names = ["hello", "sieve"] if self.quick else ["hello", "sieve", "mandelbrot", "enumdevdir", "fire",
                                                      "plasma", "tgidemo", "ascii", "diodemo", "multdemo"]
        build = os.path.join(self.folder, "cc65")
        os.makedirs(build, exist_ok=True)
        for name in names:
            sample = os.path.join(CC65_SAMPLES, name + ".c")
            if not os.path.exists(sample):
                continue
            for options in ["", "-O"]:
                source = os.path.join(build, name + ".c")
                shutil.copyfile(sample, source)
                out = os.path.join(build, name + options + ".prg")
                command = ["cl65", "-t", "c64"] + ([options] if options else []) + [
                    "-m", os.path.join(build, name + options + ".map"), "-o", out, source]
                if subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                    with open(out, "rb") as f:
                        self.add_program("cc65-%s%s.prg" % (name, options), f.read())

    def build_containers(self, rng):
        code = code_body(rng, 900, 0x1000)
        # A PSID v2 tune with its header fields (HVSC's SID_file_format.txt).
        header = bytearray(0x7C)
        header[0:4] = b"PSID"
        struct.pack_into(">HHHHHHHI", header, 4, 2, 0x7C, 0x1000, 0x1000, 0x1003, 3, 1, 0)
        header[0x16:0x16 + 9] = b"Test Tune"
        header[0x36:0x36 + 6] = b"Korpel"
        header[0x56:0x56 + 4] = b"2026"
        struct.pack_into(">H", header, 0x76, 0x0014)
        self.others.append(("tune.sid", write(self.file("tune.sid"), bytes(header) + code), "format"))
        # A cartridge of three banks (the VICE manual's CRT chapter).
        crt = bytearray(0x40)
        crt[0:16] = b"C64 CARTRIDGE   "
        struct.pack_into(">IHH", crt, 0x10, 0x40, 0x0100, 0)
        crt[0x18] = 0
        crt[0x19] = 1
        crt[0x20:0x20 + 11] = b"KORPEL TEST"
        for bank in range(3):
            image = bytes([0x09, 0x80, 0x09, 0x80, 0xC3, 0xC2, 0xCD, 0x38, 0x30]) + code_body(rng, 4096 - 9, 0x8009)
            chip = bytearray(0x10)
            chip[0:4] = b"CHIP"
            struct.pack_into(">IHHHH", chip, 4, len(image) + 0x10, 0, bank, 0x8000, len(image))
            crt += chip + image
        self.others.append(("cart.crt", write(self.file("cart.crt"), bytes(crt)), "cart"))
        # A snapshot: header, MAINCPU 1.2, C64MEM (the VICE manual's snapshot chapter).
        ram = bytearray(random_body(rng, 0x10000))
        ram[0x0801:0x0801 + 700] = prg(0x0801, basic_stub(2061) + code_body(rng, 690, 0x080D))[2:]
        vsf = bytearray(0x3A)
        vsf[0:19] = b"VICE Snapshot File\x1a"
        vsf[0x13] = 2
        vsf[0x15:0x18] = b"C64"
        vsf[0x25:0x25 + 13] = b"VICE Version\x1a"
        vsf[0x32:0x35] = bytes([3, 7, 1])

        def module(name, major, minor, data):
            m = bytearray(0x16)
            m[0:len(name)] = name
            m[0x10] = major
            m[0x11] = minor
            struct.pack_into("<I", m, 0x12, len(data) + 0x16)
            return bytes(m) + data
        cpu = bytearray(8 + 7 + 8)
        cpu[8:8 + 7] = bytes([0x11, 0x22, 0x33, 0xF0, 0x10, 0x08, 0x24])
        vsf += module(b"MAINCPU", 1, 2, bytes(cpu))
        vsf += module(b"C64MEM", 0, 1, bytes([0x37, 0x2F, 1, 1]) + bytes(ram) + bytes(16))
        vsf += module(b"CIA1", 2, 2, bytes(32))
        self.others.append(("snap.vsf", write(self.file("snap.vsf"), bytes(vsf)), "format"))
        # A raw binary, loaded at an address given.
        self.others.append(("raw.bin", write(self.file("raw.bin"), code_body(rng, 3000, 0x4000)), "raw"))
        # A tape and a PC64 file.
        files = [("FIRST", prg(0x0801, basic_stub(2061) + code_body(rng, 400, 0x080D))),
                 ("SECOND", prg(0xC000, code_body(rng, 800, 0xC000)))]
        tape = bytearray(64 + 32 * 2)
        tape[0:19] = b"C64 tape image file"
        struct.pack_into("<HHH", tape, 0x20, 0x0101, 2, 2)
        tape[0x28:0x28 + 24] = b"KORPEL TAPE".ljust(24)
        for n, (name, data) in enumerate(files):
            at = 64 + 32 * n
            start = data[0] | data[1] << 8
            tape[at] = 1
            tape[at + 1] = 0x82
            struct.pack_into("<HH", tape, at + 2, start, start + len(data) - 2)
            struct.pack_into("<I", tape, at + 8, len(tape))
            tape[at + 16:at + 32] = name.encode().ljust(16)
            tape += data[2:]
        self.others.append(("tape.t64", write(self.file("tape.t64"), bytes(tape)), "image"))
        pc64 = bytearray(26)
        pc64[0:7] = b"C64File"
        pc64[8:8 + 6] = b"PCFILE"
        self.others.append(("pcfile.p00", write(self.file("pcfile.p00"), bytes(pc64) + files[1][1]), "image"))
        # A disk made by cc1541 from some of the programs.
        if shutil.which("cc1541"):
            disk = self.file("disk.d64")
            args = ["cc1541", "-n", "KORPEL", "-i", "35"]
            for index, (name, path, _, _) in enumerate(self.programs[:6]):
                args += ["-f", "FILE%d" % index, "-w", path]
            args.append(disk)
            if subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                self.others.append(("disk.d64", disk, "image"))

    def build_projects(self, rng):
        texts = ["set up the screen", "a \"quoted\" word; and more", "back\\slash", "Gr\u00fc\u00dfe", "* = $1000",
                 "}{|~", ""]
        kinds = ["code", "data", "text", "screen", "words", "sprites", "sprites-mc", "chars", "chars-mc"]
        chosen = [p for p in self.programs if p[3] > 0]
        if self.quick:
            chosen = chosen[::4]
        for number, (name, path, load, length) in enumerate(chosen):
            end = min(load + length, 0x10000)
            if end <= load:
                continue
            lines = ["korpel-project 1", "program " + os.path.basename(path)]
            if number % 3 == 0:
                lines.append("cpu 6510")
            used = set()
            names = {}
            for i in range(rng.randrange(5, 60)):
                first = rng.randrange(load, end)
                last = min(end - 1, first + rng.randrange(0, 80 if rng.random() < 0.8 else 700))
                what = rng.randrange(6)
                if what == 0:
                    lines.append("entry $%04X" % first)
                elif what == 1:
                    lines.append("%s $%04X-$%04X" % (rng.choice(kinds), first, last))
                elif what == 2:
                    label = rng.choice(["loop", "L_%04X" % first, "chrout", "n%d" % i, "Loop", "irq_%d" % i])
                    at = first if rng.random() < 0.85 else rng.randrange(0x10000)
                    if label.lower() not in used and at not in names:
                        used.add(label.lower())
                        names[at] = label
                        lines.append("label $%04X %s" % (at, label))
                elif what == 3:
                    text = rng.choice(texts[:-1])
                    if ("comment", first) not in used:
                        used.add(("comment", first))
                        lines.append("comment $%04X %s" % (first, text))
                else:
                    lines.append("note $%04X %s" % (first, rng.choice(texts[:-1])))
            project = self.file("project-%d.korpel" % number)
            with open(project, "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            self.projects.append(("project-%d" % number, project))
        # Projects the parser refuses or warns about, each for its reason.
        first = self.programs[0]
        faults = {
            "outside": "entry $0000\n",
            "twice": "label $%04X one\nlabel $%04X two\n" % (first[2], first[2]),
            "same-name": "label $%04X one\nlabel $%04X ONE\n" % (first[2], first[2] + 1),
            "unknown": "frobnicate 1\n",
            "reserved": "label $%04X lda\n" % first[2],
            "changed": "sha256 " + "0" * 64 + "\nentry $0000\n",
        }
        for reason, body in faults.items():
            project = self.file("fault-%s.korpel" % reason)
            with open(project, "w") as f:
                f.write("korpel-project 1\nprogram %s\n%s" % (os.path.basename(first[1]), body))
            self.projects.append(("fault-" + reason, project))
        # Projects whose program is not there, or not what it says.
        for reason, program in {"missing-program": "missing.prg", "missing-image": "missing.d64",
                                "missing-file": "tape.t64:NONE", "missing-bank": "cart.crt:9",
                                "itself": "self.korpel"}.items():
            project = self.file("fault-%s.korpel" % reason)
            with open(project, "w") as f:
                f.write("korpel-project 1\nprogram %s\n" % program)
            self.projects.append(("fault-" + reason, project))
        with open(self.file("self.korpel"), "w") as f:
            f.write("korpel-project 1\nprogram self.korpel\n")
        # A project of many statements (names, marks, comments, notes), as
        # the loading benchmark has it.
        big = [p for p in self.programs if p[3] >= 20000 and p[2] == 0x0000]
        if big:
            name, path, load, length = big[0]
            lines = ["korpel-project 1", "program " + os.path.basename(path)]
            for i in range(0, min(length, 0xFFFF) - 4, 4):
                lines.append("label $%04X name_%d" % (load + i, i))
                if i % 12 == 0:
                    lines.append("data $%04X-$%04X" % (load + i, load + i + 1))
                if i % 20 == 0:
                    lines.append("comment $%04X c%d" % (load + i, i))
            project = self.file("many.korpel")
            with open(project, "w") as f:
                f.write("\n".join(lines) + "\n")
            self.projects.append(("many", project))
        # A project over an image's file, a cartridge's bank and joined files.
        also = self.file("also.korpel")
        with open(also, "w") as f:
            f.write("korpel-project 1\nprogram tape.t64:SECOND\nalso raw.bin@$4000\nalso cart.crt:1\n"
                    "entry $4000\ncode $4000-$40FF\nlabel $4010 middle\nnote $4000 joined\n")
        self.projects.append(("also", also))


COLUMNS = [[], ["--no-addresses"], ["--no-raw-bytes"], ["--no-addresses", "--no-raw-bytes"], ["--no-comments"]]
DIALECTS = ["acme", "64tass", "ca65", "dasm"]


def cases(corpus):
    out = []
    for name, path, load, length in corpus.programs:
        small = length <= 5000
        sets = [c for c in COLUMNS] + [["--cpu", "6510"]] + [["--analyze"] + c for c in COLUMNS]
        sets += [["--analyze", "--cpu", "6510"], ["--analyze", "--no-addresses", "--no-raw-bytes", "--cpu", "6510"]]
        for dialect in DIALECTS:
            sets += [["--syntax", dialect], ["--syntax", dialect, "--cpu", "6510"]]
        sets += [["--syntax", "acme", "--no-comments"]]
        sets += [["--analyze", "--labels", "{labels}"]]
        if length > 4:
            a = load + 1
            b = min(0xFFFF, load + min(length, 0x10000) - 1)
            if a <= b:
                sets += [["--analyze", "--entry", "$%04X" % a, "--data", "$%04X-$%04X" % (a, min(b, a + 40)),
                          "--sprites", "$%04X-$%04X" % (a, min(b, a + 130)), "--chars", "$%04X-$%04X" % (a, min(b, a + 20))]]
                sets += [["--syntax", "64tass", "--code", "$%04X-$%04X" % (a, min(b, a + 60)),
                          "--chars-mc", "$%04X-$%04X" % (a, min(b, a + 20)), "--sprites-mc",
                          "$%04X-$%04X" % (a, min(b, a + 70))]]
        if small and length > 0:
            sets += [["--analyze", "--trace-run=300000"], ["--run", "--cycles=300000"]]
        for options in sets:
            out.append((name, options + [path]))
        out.append((name, ["--analyze", "-"], path))  # standard input
    for name, path, kind in corpus.others:
        if kind == "raw":
            for options in [["--load-address=$4000"], ["--load-address=$4000", "--analyze"],
                            ["--load-address=$4000", "--syntax", "acme"]]:
                out.append((name, options + [path]))
            continue
        out.append((name, ["--dir", path]))
        for options in [[], ["--analyze"], ["--syntax", "ca65"], ["--analyze", "--no-addresses"]]:
            out.append((name, options + [path]))
        if kind == "image":
            out.append((name, ["--file=SECOND", "--analyze", path]))
            out.append((name, ["--file=NONE", path]))
        if kind == "cart":
            for bank in ["0", "2", "7"]:
                out.append((name, ["--bank=" + bank, "--analyze", path]))
        out.append((name, ["--analyze", "--also=" + corpus.file("raw.bin") + "@$4000", path]))
    for name, path in corpus.projects:
        for options in [[]] + COLUMNS[1:4] + [["--syntax", d] for d in DIALECTS] + [["--cpu", "6510"],
                                                                                   ["--labels", "{labels}"]]:
            out.append((name, ["--project=" + path] + options))
    # Usage errors and missing files, and names read in every way.
    out.append(("errors", ["--analyze", corpus.file("missing.prg")]))
    out.append(("errors", ["--dir", corpus.file("missing.d64")]))
    out.append(("errors", ["--file=X", corpus.file("missing.prg")]))
    out.append(("errors", ["--bank=1", corpus.file("tune.sid")]))
    out.append(("errors", ["--file=X", corpus.file("tune.sid")]))
    out.append(("errors", ["--also=" + corpus.file("missing.prg"), corpus.programs[0][1]]))
    out.append(("errors", ["--also=" + corpus.file("tape.t64") + ":SECOND", corpus.programs[0][1]]))
    out.append(("errors", ["--also=" + corpus.file("cart.crt") + ":2", "--analyze", corpus.programs[0][1]]))
    out.append(("errors", ["--dir", "-"], corpus.file("tape.t64")))
    out.append(("errors", ["--file=SECOND", "-"], corpus.file("tape.t64")))
    out.append(("errors", ["--load-address=$2000", "-"], corpus.file("raw.bin")))
    out.append(("errors", ["--also=" + corpus.file("raw.bin") + "@$9000", "-"], corpus.programs[0][1]))
    out.append(("errors", [corpus.file("self.korpel")]))
    first = corpus.programs[0][1]
    for options in [["--help"], ["--version"], ["--sprites=$0801-$0810"], ["--chars-mc=zz", "--analyze"],
                    ["--code=$0801-$0810"], ["--entry=$0801", "--analyze", "--data=$0900-$0800"],
                    ["--project=" + corpus.file("also.korpel"), "--code=$1000-$1001"],
                    ["--run", "--entry=$080D", "--code=$0801-$0810", "--analyze"],
                    ["--analyze", "--text=$0801-$0810"], ["--sprites-m=$0801-$0840", "--analyze"]]:
        out.append(("errors", options + [first]))
    out.append(("errors", ["--syntax", "nonesuch", corpus.programs[0][1]]))
    out.append(("errors", ["--entry=$1000", corpus.programs[0][1]]))
    return out


def run(binary, case, scratch):
    name, args = case[0], case[1]
    stdin_path = case[2] if len(case) > 2 else None
    labels = os.path.join(scratch, "labels.txt")
    args = [a.replace("{labels}", labels) for a in args]
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        result = subprocess.run([binary] + args, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=scratch, timeout=600)
    finally:
        if stdin_path:
            stdin.close()
    written = b""
    if os.path.exists(labels):
        with open(labels, "rb") as f:
            written = f.read()
        os.remove(labels)
    # The binary's own name heads its messages.
    stderr = result.stderr.replace(os.path.basename(binary).encode(), b"korpel-list")
    return result.returncode, result.stdout, stderr, written


def compare(reference, candidate, case, scratch_root, index):
    scratch_a = os.path.join(scratch_root, "a%d" % index)
    scratch_b = os.path.join(scratch_root, "b%d" % index)
    os.makedirs(scratch_a, exist_ok=True)
    os.makedirs(scratch_b, exist_ok=True)
    a = run(reference, case, scratch_a)
    b = run(candidate, case, scratch_b)
    shutil.rmtree(scratch_a, ignore_errors=True)
    shutil.rmtree(scratch_b, ignore_errors=True)
    if a == b:
        return None
    what = [part for part, x, y in zip(["exit status", "standard output", "standard error", "label file"], a, b)
            if x != y]
    return case, what, a, b


def main():
    parser = argparse.ArgumentParser(description="Compare two korpel-list binaries over one corpus.")
    parser.add_argument("reference")
    parser.add_argument("candidate")
    parser.add_argument("--quick", action="store_true", help="a smaller corpus")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    options = parser.parse_args()
    reference = os.path.abspath(options.reference)
    candidate = os.path.abspath(options.candidate)
    folder = tempfile.mkdtemp(prefix="korpel-compare-")
    corpus = Corpus(folder, options.quick)
    corpus.build()
    all_cases = cases(corpus)
    print("compare-listings: %d programs, %d other files, %d projects, %d runs each" %
          (len(corpus.programs), len(corpus.others), len(corpus.projects), len(all_cases)))
    differences = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        futures = [pool.submit(compare, reference, candidate, case, os.path.join(folder, "runs"), i)
                   for i, case in enumerate(all_cases)]
        for future in concurrent.futures.as_completed(futures):
            result = future.result()
            if result:
                differences.append(result)
    for case, what, a, b in differences[:20]:
        print("DIFFERS (%s): korpel-list %s" % (", ".join(what), " ".join(case[1])))
        for label, x, y in zip(["status", "stdout", "stderr", "labels"], a, b):
            if x != y and label != "status":
                xl = x.splitlines()
                yl = y.splitlines()
                for n, (p, q) in enumerate(zip(xl, yl)):
                    if p != q:
                        print("  %s line %d:\n    - %r\n    + %r" % (label, n + 1, p, q))
                        break
                else:
                    print("  %s: %d lines against %d" % (label, len(xl), len(yl)))
            elif x != y:
                print("  status %r against %r" % (x, y))
    if options.keep:
        print("compare-listings: the corpus is in " + folder)
    else:
        shutil.rmtree(folder, ignore_errors=True)
    if differences:
        print("compare-listings: %d of %d runs differ" % (len(differences), len(all_cases)))
        return 1
    print("compare-listings: all %d runs agree" % len(all_cases))
    return 0


if __name__ == "__main__":
    sys.exit(main())
