#include "emulation/kernal_io.h"

#include "emulation/c64_machine.h"
#include "emulation/disk_drive.h"
#include "emulation/keyboard.h"
#include "emulation/rom_call.h"
#include "emulation/rom_routines.h"
#include "emulation/screen_editor.h"

namespace korpel::emulation::kernal {

namespace {

// The KERNAL's variables (Mapping the Commodore 64, $0090-$00BC, $0259-$0299).
constexpr std::uint16_t kStatus = 0x90, kStopKey = 0x91, kVerify = 0x93, kOpenFiles = 0x98, kInput = 0x99,
                        kOutput = 0x9A, kMessages = 0x9D, kNameLength = 0xB7, kLogical = 0xB8, kSecondary = 0xB9,
                        kDevice = 0xBA, kNameAddress = 0xBB, kEnd = 0xAE, kLoadTo = 0xC3, kKeys = 0xC6,
                        kLogicalTable = 0x0259, kDeviceTable = 0x0263, kSecondaryTable = 0x026D, kBuffer = 0x0277,
                        kRs232Status = 0x0297;

DiskDrive* DriveAt(RomCall& c, int device) { return device >= 4 && device <= 30 ? c.m.Drive(static_cast<std::uint8_t>(device)) : nullptr; }

// $F30F: ST cleared, then the logical file A looked for; its table index.
int FindFile(RomCall& c, std::uint8_t logical, bool clearStatus) {
    if (clearStatus) c.Poke(kStatus, 0);
    for (int x = static_cast<int>(c.Peek(kOpenFiles)) - 1; x >= 0; --x)
        if (c.Peek(static_cast<std::uint16_t>(kLogicalTable + x)) == logical) return x;
    return -1;
}

// $F31F: the file's logical number, device and secondary address into $B8-$BA.
void SetFile(RomCall& c, int x) {
    c.Poke(kLogical, c.Peek(static_cast<std::uint16_t>(kLogicalTable + x)));
    c.Poke(kDevice, c.Peek(static_cast<std::uint16_t>(kDeviceTable + x)));
    c.Poke(kSecondary, c.Peek(static_cast<std::uint16_t>(kSecondaryTable + x)));
}

// $F2F2: the table entry X removed, the last moved into its place.
void RemoveFile(RomCall& c, int x) {
    const std::uint8_t last = static_cast<std::uint8_t>(c.Peek(kOpenFiles) - 1);
    c.Poke(kOpenFiles, last);
    if (x == last) return;
    for (const std::uint16_t table : {kLogicalTable, kDeviceTable, kSecondaryTable})
        c.Poke(static_cast<std::uint16_t>(table + x), c.Peek(static_cast<std::uint16_t>(table + last)));
}

bool NotPresent(RomCall& c) { return (c.Peek(kStatus) & 0x80) != 0; }

std::vector<std::uint8_t> FileName(RomCall& c) {
    std::vector<std::uint8_t> name;
    const std::uint16_t at = c.Word(kNameAddress);
    for (unsigned i = 0; i < c.Peek(kNameLength); ++i) name.push_back(c.Peek(static_cast<std::uint16_t>(at + i)));
    return name;
}

// $F3D5: a serial file's OPEN on the bus: LISTEN, SECOND $Fx, the name, UNLSN.
// False when the device is not present.
bool OpenOnBus(RomCall& c) {
    const std::uint8_t secondary = c.Peek(kSecondary);
    if (secondary & 0x80) return true;
    if (c.Peek(kNameLength) == 0) return true;
    c.Poke(kStatus, 0);
    Listen(c, c.Peek(kDevice));
    Second(c, secondary | 0xF0);
    if (NotPresent(c)) return false;
    for (const std::uint8_t byte : FileName(c)) Send(c, byte);
    Unlisten(c);
    return true;
}

// $F642: a serial file's CLOSE on the bus.
void CloseOnBus(RomCall& c) {
    const std::uint8_t secondary = c.Peek(kSecondary);
    if (secondary & 0x80) return;
    Listen(c, c.Peek(kDevice));
    Second(c, (secondary & 0xEF) | 0xE0);
    Unlisten(c);
}

Outcome WaitForTape(RomCall& c, bool record) {
    Message(c, record ? "\rPRESS RECORD & PLAY ON TAPE" : "\rPRESS PLAY ON TAPE");
    c.m.Stop(StopKind::Waits, c.r.pc, record ? "the program waits for the tape's RECORD and PLAY keys"
                                             : "the program waits for the tape's PLAY key");
    return Outcome::Stopped;
}

void PrintName(RomCall& c) {
    for (const std::uint8_t byte : FileName(c)) screen::Output(c, byte);
}

}  // namespace

void Message(RomCall& c, const char* text) {
    if (!(c.Peek(kMessages) & 0x80)) return;
    for (const char* p = text; *p; ++p) screen::Output(c, static_cast<std::uint8_t>(*p));
}

// The bus: a device answers when the machine has a drive at its number.
void Listen(RomCall& c, std::uint8_t device) {
    SerialBus& bus = c.m.Serial();
    bus.listener = DriveAt(c, device) ? device : -1;
    bus.naming = false;
    if (bus.listener < 0) c.Status(0x80);
}

void Talk(RomCall& c, std::uint8_t device) {
    SerialBus& bus = c.m.Serial();
    bus.talker = DriveAt(c, device) ? device : -1;
    if (bus.talker < 0) c.Status(0x80);
}

void Second(RomCall& c, std::uint8_t secondary) {
    SerialBus& bus = c.m.Serial();
    if (bus.listener < 0) {
        c.Status(0x80);
        return;
    }
    bus.listenSecondary = secondary & 0x0F;
    bus.naming = false;
    DiskDrive* drive = DriveAt(c, bus.listener);
    switch (secondary & 0xF0) {
        case 0xF0:
            bus.naming = true;
            bus.name.clear();
            break;
        case 0xE0: drive->Close(bus.listenSecondary); break;
        default: break;
    }
}

void TalkSecondary(RomCall& c, std::uint8_t secondary) {
    SerialBus& bus = c.m.Serial();
    if (bus.talker < 0) {
        c.Status(0x80);
        return;
    }
    bus.talkSecondary = secondary & 0x0F;
}

void Send(RomCall& c, std::uint8_t byte) {
    SerialBus& bus = c.m.Serial();
    DiskDrive* drive = bus.listener >= 0 ? DriveAt(c, bus.listener) : nullptr;
    if (!drive) {
        c.Status(0x80);
        return;
    }
    if (bus.naming) {
        if (bus.name.size() < 256) bus.name.push_back(byte);
    } else {
        drive->Receive(bus.listenSecondary, byte);
    }
}

void Unlisten(RomCall& c) {
    SerialBus& bus = c.m.Serial();
    if (DiskDrive* drive = bus.listener >= 0 ? DriveAt(c, bus.listener) : nullptr) {
        if (bus.naming)
            drive->Open(bus.listenSecondary, bus.name);
        else
            drive->EndOfData(bus.listenSecondary);
        if (!drive->DriveCodeRequested().empty()) {
            c.m.Stop(StopKind::DriveCode, c.r.pc,
                     "the program runs its own code in drive " + std::to_string(bus.listener) + " (" +
                         drive->DriveCodeRequested() + ")");
            drive->ClearDriveCode();
        }
    }
    bus.naming = false;
    bus.listener = -1;
}

void Untalk(RomCall& c) { c.m.Serial().talker = -1; }

std::uint8_t Receive(RomCall& c) {
    SerialBus& bus = c.m.Serial();
    DiskDrive* drive = bus.talker >= 0 ? DriveAt(c, bus.talker) : nullptr;
    std::uint8_t byte = 0;
    bool last = false;
    if (!drive || !drive->Send(bus.talkSecondary, byte, last)) {
        // Nobody talks: the EOI wait, then the time-out ($EE3E).
        c.Status(0x42);
        return 0x0D;
    }
    if (last) c.Status(0x40);
    return byte;
}

Outcome Error(RomCall& c, std::uint8_t code) {
    Clrchn(c);
    if (c.Peek(kMessages) & 0x40) {
        for (const char* p = "\rI/O ERROR #"; *p; ++p) screen::Output(c, static_cast<std::uint8_t>(*p));
        screen::Output(c, static_cast<std::uint8_t>(code | 0x30));
    }
    c.r.a = code;
    c.Flag(kCarry, true);
    return Outcome::Return;
}

Outcome Open(RomCall& c) {
    const std::uint8_t logical = c.Peek(kLogical);
    if (logical == 0) return Error(c, 6);
    if (FindFile(c, logical, true) >= 0) return Error(c, 2);
    const std::uint8_t x = c.Peek(kOpenFiles);
    if (x >= 10) return Error(c, 1);
    c.Poke(kOpenFiles, static_cast<std::uint8_t>(x + 1));
    c.Poke(static_cast<std::uint16_t>(kLogicalTable + x), logical);
    const std::uint8_t secondary = c.Peek(kSecondary) | 0x60;
    c.Poke(kSecondary, secondary);
    c.Poke(static_cast<std::uint16_t>(kSecondaryTable + x), secondary);
    const std::uint8_t device = c.Peek(kDevice);
    c.Poke(static_cast<std::uint16_t>(kDeviceTable + x), device);
    if (device == 0 || device == 3) {
        c.Flag(kCarry, false);
        return Outcome::Return;
    }
    if (device > 3) {
        if (!OpenOnBus(c)) return Error(c, 5);
        c.Flag(kCarry, false);
        return Outcome::Return;
    }
    if (device == 1) {
        if (c.Peek(0xB3) < 2) return Error(c, 9);
        return WaitForTape(c, (secondary & 0x0F) != 0);
    }
    // RS-232 ($F409): the control and command bytes from the name, the
    // buffers below the top of memory; it returns with carry set and $F0.
    const std::vector<std::uint8_t> name = FileName(c);
    c.Poke(kRs232Status, 0);
    for (std::size_t i = 0; i < name.size() && i < 4; ++i) c.Poke(static_cast<std::uint16_t>(0x0293 + i), name[i]);
    std::uint8_t top = c.Peek(0x0284);
    const std::uint8_t low = c.Peek(0x0283);
    if (c.Peek(0xF8) == 0) {
        --top;
        c.Poke(0xF8, top);
        c.Poke(0xF7, low);
    }
    if (c.Peek(0xFA) == 0) {
        --top;
        c.Poke(0xFA, top);
        c.Poke(0xF9, low);
    }
    c.Poke(0x0283, low);
    c.Poke(0x0284, top);
    c.r.x = low;
    c.r.y = top;
    c.r.a = 0xF0;
    c.Flag(kCarry, true);
    return Outcome::Return;
}

Outcome Close(RomCall& c) {
    const int x = FindFile(c, c.r.a, false);
    if (x < 0) {
        c.Flag(kCarry, false);
        return Outcome::Return;
    }
    SetFile(c, x);
    const std::uint8_t device = c.Peek(kDevice);
    if (device >= 4) CloseOnBus(c);
    RemoveFile(c, x);
    if (device == 2) {
        // The buffers given back to the top of memory.
        std::uint8_t top = c.Peek(0x0284);
        if (c.Peek(0xF8) != 0) ++top;
        if (c.Peek(0xFA) != 0) ++top;
        c.Poke(0xF8, 0);
        c.Poke(0xFA, 0);
        c.Poke(0x0284, top);
        c.r.x = c.Peek(0x0283);
        c.r.y = top;
        c.r.a = 0xF0;
        c.Flag(kCarry, true);
        return Outcome::Return;
    }
    c.Flag(kCarry, false);
    return Outcome::Return;
}

Outcome Chkin(RomCall& c) {
    const int x = FindFile(c, c.r.x, true);
    if (x < 0) return Error(c, 3);
    SetFile(c, x);
    const std::uint8_t device = c.Peek(kDevice);
    if (device >= 4) {
        Talk(c, device);
        const std::uint8_t secondary = c.Peek(kSecondary);
        if (!(secondary & 0x80)) TalkSecondary(c, secondary);
        if (NotPresent(c)) return Error(c, 5);
    } else if (device == 1 && c.Peek(kSecondary) != 0x60) {
        return Error(c, 6);
    }
    c.Poke(kInput, device);
    c.Flag(kCarry, false);
    return Outcome::Return;
}

Outcome Chkout(RomCall& c) {
    const int x = FindFile(c, c.r.x, true);
    if (x < 0) return Error(c, 3);
    SetFile(c, x);
    const std::uint8_t device = c.Peek(kDevice);
    if (device == 0) return Error(c, 7);
    if (device >= 4) {
        Listen(c, device);
        const std::uint8_t secondary = c.Peek(kSecondary);
        if (!(secondary & 0x80)) Second(c, secondary);
        if (NotPresent(c)) return Error(c, 5);
    } else if (device == 1 && c.Peek(kSecondary) == 0x60) {
        return Error(c, 7);
    }
    c.Poke(kOutput, device);
    c.Flag(kCarry, false);
    return Outcome::Return;
}

void Clrchn(RomCall& c) {
    if (c.Peek(kOutput) > 3) Unlisten(c);
    if (c.Peek(kInput) > 3) Untalk(c);
    c.Poke(kOutput, 3);
    c.Poke(kInput, 0);
    c.r.a = 0;
    c.r.x = 3;
}

void TakeKey(RomCall& c) {
    const std::uint8_t count = c.Peek(kKeys);
    const std::uint8_t key = c.Peek(kBuffer);
    for (unsigned x = 0; x + 1 < count && x < 9; ++x)
        c.Poke(static_cast<std::uint16_t>(kBuffer + x), c.Peek(static_cast<std::uint16_t>(kBuffer + x + 1)));
    c.Poke(kKeys, static_cast<std::uint8_t>(count - 1));
    c.r.a = key;
    c.Nz(key);
    c.Flag(kInterrupt, false);
    c.Flag(kCarry, false);
}

Outcome LineInput(RomCall& c, bool echoFirst) {
    if (echoFirst) screen::Output(c, c.r.a);
    for (;;) {
        const std::uint8_t count = c.Peek(kKeys);
        c.Poke(0xCC, count);
        c.Poke(0x0292, count);
        if (count == 0) {
            c.m.Keys().Asked(c.m.Cycles());
            c.Flag(kInterrupt, false);
            return Outcome::Waits;
        }
        if (c.Peek(0xCF) != 0) {
            // The cursor's character back in place.
            const std::uint8_t under = c.Peek(0xCE);
            const std::uint8_t colour = c.Peek(0x0287);
            c.Poke(0xCF, 0);
            screen::PutAtCursor(c, under, colour);
        }
        TakeKey(c);
        const std::uint8_t key = c.r.a;
        if (key == 0x83) {
            // SHIFT+RUN/STOP types LOAD and RUN.
            const char* typed = "LOAD\rRUN\r";
            for (int i = 0; i < 9; ++i) c.Poke(static_cast<std::uint16_t>(kBuffer + i), static_cast<std::uint8_t>(typed[i]));
            c.Poke(kKeys, 9);
            continue;
        }
        if (key != 0x0D) {
            screen::Output(c, key);
            continue;
        }
        // RETURN: the logical line up to its last non-blank is the input.
        std::uint8_t y = c.Peek(0xD5);
        c.Poke(0xD0, y);
        const std::uint16_t line = c.Word(0xD1);
        while (c.Peek(static_cast<std::uint16_t>(line + y)) == 0x20 && y != 0) --y;
        c.Poke(0xC8, static_cast<std::uint8_t>(y + 1));
        c.Poke(0x0292, 0);
        c.Poke(0xD3, 0);
        c.Poke(0xD4, 0);
        if (!(c.Peek(0xC9) & 0x80)) {
            std::uint8_t row = c.Peek(0xD6);
            while (!(c.Peek(static_cast<std::uint8_t>(0xD9 + row)) & 0x80) && row != 0) --row;
            if (row == c.Peek(0xC9)) {
                c.Poke(0xD3, c.Peek(0xCA));
                if (c.Peek(0xCA) >= c.Peek(0xC8)) {
                    // Nothing typed after the start: the line is just RETURN.
                    c.Poke(0xD0, 0);
                    const std::uint8_t in = c.Peek(kInput), out = c.Peek(kOutput);
                    if (in == 3 || out != 3) screen::Output(c, 0x0D);
                    c.Ok(0x0D);
                    return Outcome::Return;
                }
            }
        }
        c.Ok(screen::ReadLineChar(c));
        return Outcome::Return;
    }
}

Outcome ScreenOrKeyboard(RomCall& c) {
    if (c.Peek(0xD0) == 0) {
        c.r.pc = 0xE5CD;
        return Outcome::Jumped;
    }
    c.Ok(screen::ReadLineChar(c));
    return Outcome::Return;
}

Outcome Chrin(RomCall& c) {
    const std::uint8_t device = c.Peek(kInput);
    if (device == 0) {
        c.Poke(0xCA, c.Peek(0xD3));
        c.Poke(0xC9, c.Peek(0xD6));
        return ScreenOrKeyboard(c);
    }
    if (device == 3) {
        c.Poke(0xD0, 3);
        c.Poke(0xC8, c.Peek(0xD5));
        return ScreenOrKeyboard(c);
    }
    if (device > 3) {
        if (c.Peek(kStatus) != 0) {
            c.Ok(0x0D);
            return Outcome::Return;
        }
        c.Ok(Receive(c));
        return Outcome::Return;
    }
    if (device == 2) {
        // Nothing is ever received; with DSR missing the KERNAL ends the line.
        c.Poke(kRs232Status, c.Peek(kRs232Status) | 0x48);
        c.Ok(0x0D);
        return Outcome::Return;
    }
    c.Status(0x40);
    c.Ok(0x0D);
    return Outcome::Return;
}

Outcome Chrout(RomCall& c) {
    const std::uint8_t device = c.Peek(kOutput);
    const std::uint8_t a = c.r.a;
    c.m.Print(a);
    if (device == 3) {
        screen::Output(c, a);
        c.r.a = a;
        return Outcome::Return;
    }
    if (device > 3) Send(c, a);
    c.r.a = a;
    c.Flag(kCarry, false);
    return Outcome::Return;
}

Outcome Getin(RomCall& c) {
    const std::uint8_t device = c.Peek(kInput);
    if (device == 0) {
        if (c.Peek(kKeys) == 0) {
            c.m.Keys().Asked(c.m.Cycles());
            c.Ok(0);
            return Outcome::Return;
        }
        TakeKey(c);
        return Outcome::Return;
    }
    if (device == 2) {
        c.Poke(kRs232Status, c.Peek(kRs232Status) | 0x08);
        c.Ok(0);
        return Outcome::Return;
    }
    return Chrin(c);
}

Outcome Load(RomCall& c) {
    c.Poke(kVerify, c.r.a);
    c.Poke(kStatus, 0);
    const std::uint8_t device = c.Peek(kDevice);
    if (device == 0 || device == 3 || device == 2) return Error(c, 9);
    if (device == 1) return WaitForTape(c, false);
    if (c.Peek(kNameLength) == 0) return Error(c, 8);
    const std::uint8_t asked = c.Peek(kSecondary);
    Message(c, "\rSEARCHING ");
    if (c.Peek(kMessages) & 0x80) {
        Message(c, "FOR ");
        PrintName(c);
    }
    c.Poke(kSecondary, 0x60);
    if (!OpenOnBus(c)) return Error(c, 5);
    Talk(c, device);
    TalkSecondary(c, 0x60);
    std::uint16_t at = Receive(c);
    if (c.Peek(kStatus) & 0x02) {
        Untalk(c);
        CloseOnBus(c);
        return Error(c, 4);
    }
    at = static_cast<std::uint16_t>(at | Receive(c) << 8);
    if (asked == 0) at = c.Word(kLoadTo);
    const std::uint16_t start = at;
    Message(c, c.Peek(kVerify) ? "\rVERIFYING" : "\rLOADING");
    std::uint32_t bytes = 0;
    while (!(c.Peek(kStatus) & 0x40) && bytes < 0x10000) {
        c.Poke(kStatus, c.Peek(kStatus) & 0xFD);
        const std::uint8_t byte = Receive(c);
        if (c.Peek(kStatus) & 0x02) break;
        if (c.Peek(kVerify)) {
            if (c.Peek(at) != byte) c.Status(0x10);
        } else {
            c.Poke(at, byte);
        }
        at = static_cast<std::uint16_t>(at + 1);
        ++bytes;
    }
    c.PokeWord(kEnd, at);
    Untalk(c);
    CloseOnBus(c);
    c.m.NoteLoaded(FileName(c), start, at);
    c.r.x = static_cast<std::uint8_t>(at);
    c.r.y = static_cast<std::uint8_t>(at >> 8);
    c.Flag(kCarry, false);
    return Outcome::Return;
}

Outcome Save(RomCall& c) {
    const std::uint8_t device = c.Peek(kDevice);
    if (device == 0 || device == 3 || device == 2) return Error(c, 9);
    if (device == 1) return WaitForTape(c, true);
    c.Poke(kSecondary, 0x61);
    if (c.Peek(kNameLength) == 0) return Error(c, 8);
    if (!OpenOnBus(c)) return Error(c, 5);
    if (c.Peek(kMessages) & 0x80) {
        Message(c, "\rSAVING ");
        PrintName(c);
    }
    Listen(c, device);
    Second(c, 0x61);
    std::uint16_t at = c.Word(0xC1);
    const std::uint16_t end = c.Word(kEnd);
    Send(c, static_cast<std::uint8_t>(at));
    Send(c, static_cast<std::uint8_t>(at >> 8));
    for (std::uint32_t n = 0; at < end && n < 0x10000; ++n, at = static_cast<std::uint16_t>(at + 1))
        Send(c, c.Peek(at));
    c.PokeWord(0xAC, at);
    Unlisten(c);
    CloseOnBus(c);
    c.Flag(kCarry, false);
    return Outcome::Return;
}

void Readst(RomCall& c) {
    if (c.Peek(kDevice) == 2) {
        const std::uint8_t status = c.Peek(kRs232Status);
        c.Poke(kRs232Status, 0);
        c.r.a = status;
    } else {
        c.r.a = c.Peek(kStatus);
    }
    c.Nz(c.r.a);
}

void StopKey(RomCall& c) {
    const std::uint8_t key = c.Peek(kStopKey);
    c.r.a = key;
    c.Flag(kCarry, key >= 0x7F);
    c.Nz(static_cast<std::uint8_t>(key - 0x7F));
    if (key == 0x7F) {
        Clrchn(c);
        c.Poke(kKeys, 0);
        c.r.a = 0;
        c.Flag(kZero, true);
    }
}

void Udtim(RomCall& c) {
    std::uint32_t time = static_cast<std::uint32_t>(c.Peek(0xA2) | c.Peek(0xA1) << 8 | c.Peek(0xA0) << 16) + 1;
    if (time >= 0x4F1A01) time = 0;  // 24 hours of jiffies
    c.Poke(0xA2, static_cast<std::uint8_t>(time));
    c.Poke(0xA1, static_cast<std::uint8_t>(time >> 8));
    c.Poke(0xA0, static_cast<std::uint8_t>(time >> 16));
    // The STOP key's row, as port A selects it now (SCNKEY leaves $7F).
    const Keyboard& keys = c.m.Keys();
    const std::uint8_t row = keys.Rows(c.m.CiaPortA(1));
    if (row & 0x80 || keys.Rows(0xBD) == 0xFF) c.Poke(kStopKey, row);
}

void Scnkey(RomCall& c) {
    const Keyboard& keys = c.m.Keys();
    std::uint8_t shift = 0, code = 64;
    for (std::uint8_t k = 0; k < 64; ++k) {
        if (!keys.Down(k)) continue;
        const std::uint8_t plain = DecodeKey(kPlainTable, k);
        if (plain < 5 && plain != 3)
            shift |= plain;
        else
            code = k;
    }
    c.Poke(0x028D, shift);
    c.Poke(0xCB, code);
    if (shift == 3) {
        // SHIFT and C= together switch the character set, unless locked.
        if (c.Peek(0x028E) != 3 && !(c.Peek(0x0291) & 0x80)) c.Poke(0xD018, c.Peek(0xD018) ^ 0x02);
    } else {
        const KeyTable table = shift >= 4 ? kControlTable : static_cast<KeyTable>(shift);
        const std::uint8_t petscii = DecodeKey(table, code);
        if (code != c.Peek(0xC5)) {
            c.Poke(0x028C, 16);
            c.Poke(0xC5, code);
            c.Poke(0x028E, shift);
            const std::uint8_t count = c.Peek(kKeys);
            if (petscii != 0xFF && count < c.Peek(0x0289) && count < 10) {
                c.Poke(static_cast<std::uint16_t>(kBuffer + count), petscii);
                c.Poke(kKeys, static_cast<std::uint8_t>(count + 1));
            }
        }
    }
    c.Poke(0xDC00, 0x7F);
}

void TimerForJiffies(RomCall& c) {
    const bool pal = c.Peek(0x02A6) != 0;
    c.Poke(0xDC04, pal ? 0x25 : 0x95);
    c.Poke(0xDC05, pal ? 0x40 : 0x42);
    c.Poke(0xDC0D, 0x81);
    c.Poke(0xDC0E, static_cast<std::uint8_t>((c.Peek(0xDC0E) & 0x80) | 0x11));
    c.Poke(0xDD00, c.Peek(0xDD00) | 0x10);
}

void Ioinit(RomCall& c) {
    c.Poke(0xDC0D, 0x7F);
    c.Poke(0xDD0D, 0x7F);
    c.Poke(0xDC00, 0x7F);
    for (const std::uint16_t at : {0xDC0E, 0xDD0E, 0xDC0F, 0xDD0F}) c.Poke(at, 0x08);
    c.Poke(0xDC03, 0);
    c.Poke(0xDD03, 0);
    c.Poke(0xD418, 0);
    c.Poke(0xDC02, 0xFF);
    c.Poke(0xDD00, 0x07);
    c.Poke(0xDD02, 0x3F);
    c.Poke(0x01, 0xE7);
    c.Poke(0x00, 0x2F);
    TimerForJiffies(c);
}

void Ramtas(RomCall& c) {
    for (unsigned at = 0x0002; at < 0x0100; ++at) c.Poke(static_cast<std::uint16_t>(at), 0);
    for (unsigned at = 0x0200; at < 0x0400; ++at) c.Poke(static_cast<std::uint16_t>(at), 0);
    c.PokeWord(0xB2, 0x033C);
    // The RAM test stops at the first page that does not keep what is
    // written: normally BASIC's ROM at $A000.
    unsigned page = 0x04;
    while (page < 0xFF && !c.m.RomVisible(static_cast<std::uint16_t>(page << 8)) &&
           !(page >= 0xD0 && page < 0xE0 && c.m.IoVisible()))
        ++page;
    c.PokeWord(0x0283, static_cast<std::uint16_t>(page << 8));
    c.Poke(0x0282, 0x08);
    c.Poke(0x0288, 0x04);
}

void Restor(RomCall& c) {
    for (int i = 0; i < 16; ++i) c.PokeWord(static_cast<std::uint16_t>(0x0314 + 2 * i), kDefaultVectors[i]);
}

void Vector(RomCall& c) {
    c.Poke(kLoadTo, c.r.x);
    c.Poke(kLoadTo + 1, c.r.y);
    const std::uint16_t table = static_cast<std::uint16_t>(c.r.x | c.r.y << 8);
    const bool out = c.Carry();
    for (int y = 0x1F; y >= 0; --y) {
        const std::uint8_t v = out ? c.Peek(static_cast<std::uint16_t>(0x0314 + y)) : c.Peek(static_cast<std::uint16_t>(table + y));
        c.Poke(static_cast<std::uint16_t>(table + y), v);
        c.Poke(static_cast<std::uint16_t>(0x0314 + y), v);
    }
}

}  // namespace korpel::emulation::kernal
