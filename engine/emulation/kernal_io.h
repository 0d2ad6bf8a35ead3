#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korpel::emulation {

struct RomCall;

// The serial bus as the KERNAL drives it: who listens, who talks, on which
// secondary address, and the name an OPEN is sending.
struct SerialBus {
    int listener = -1;
    int talker = -1;
    std::uint8_t listenSecondary = 0;
    std::uint8_t talkSecondary = 0;
    bool naming = false;  // SECOND $Fx: the bytes until UNLSN are a name
    std::vector<std::uint8_t> name;
};

// What a modelled routine leaves the CPU to do.
enum class Outcome : std::uint8_t {
    Return,   // RTS to the caller
    Jumped,   // the PC is set
    Waits,    // the routine waits: it runs again after the time passes, interrupts on
    Stopped,  // the run ends
};

// The KERNAL's channel and file layer with the devices behind it, as the
// ROM does it (Marko Mäkelä's commented disassembly of 901227-03 via
// mist64/c64ref, $F13E-$F72B; the Programmer's Reference Guide's KERNAL
// chapter for the calling conventions and error codes): the file tables at
// $0259/$0263/$026D and their count $98, the devices $99/$9A, status $90,
// messages by $9D. Devices: 0 the keyboard and 3 the screen (through the
// screen editor), 1 the tape and 2 RS-232 as with nothing attached (the
// tape waits for its PLAY key, RS-232 sends into the void and receives
// nothing), 4-30 on the serial bus: the machine's disk drive, if it has
// one at that number, else "device not present".
namespace kernal {

// The serial bus routines ($ED09-$EE13).
void Listen(RomCall& c, std::uint8_t device);
void Talk(RomCall& c, std::uint8_t device);
void Second(RomCall& c, std::uint8_t secondary);
void TalkSecondary(RomCall& c, std::uint8_t secondary);
void Send(RomCall& c, std::uint8_t byte);
void Unlisten(RomCall& c);
void Untalk(RomCall& c);
std::uint8_t Receive(RomCall& c);

Outcome Open(RomCall& c);    // $F34A
Outcome Close(RomCall& c);   // $F291
Outcome Chkin(RomCall& c);   // $F20E
Outcome Chkout(RomCall& c);  // $F250
void Clrchn(RomCall& c);     // $F333
Outcome Chrin(RomCall& c);   // $F157
Outcome Chrout(RomCall& c);  // $F1CA
Outcome Getin(RomCall& c);   // $F13E
Outcome Load(RomCall& c);    // $F4A5
Outcome Save(RomCall& c);    // $F5ED
void Readst(RomCall& c);     // $FE07
void StopKey(RomCall& c);    // $F6ED
void Udtim(RomCall& c);      // $F69B
void Scnkey(RomCall& c);     // $EA87
void Ioinit(RomCall& c);     // $FDA3
void Ramtas(RomCall& c);     // $FD50
void Restor(RomCall& c);     // $FD15
void Vector(RomCall& c);     // $FD1A
void TimerForJiffies(RomCall& c);  // $FDDD: CIA 1 timer A at 60 Hz, interrupting
// $F6FB-$F713: the I/O error `code` (1-9): CLRCHN, "I/O ERROR #n" when
// $9D asks for it, A = code, carry set.
Outcome Error(RomCall& c, std::uint8_t code);
// $E5CA/$E5CD: the screen editor's line input from the keyboard.
Outcome LineInput(RomCall& c, bool echoFirst);
// $E5B4: the first key of the buffer.
void TakeKey(RomCall& c);
// $E632: a character from the keyboard (a line typed) or the screen.
Outcome ScreenOrKeyboard(RomCall& c);
// A KERNAL message ($F0BD table) when $9D's bit 7 asks for one.
void Message(RomCall& c, const char* text);

}  // namespace kernal

}  // namespace korpel::emulation
