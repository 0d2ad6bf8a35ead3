#include "emulation/screen_editor.h"

#include "c64/basic_tokens.h"
#include "emulation/c64_machine.h"
#include "emulation/rom_call.h"

namespace korpel::emulation::screen {

namespace {

// The editor's variables (Mapping the Commodore 64).
constexpr std::uint16_t kPnt = 0xD1, kPntr = 0xD3, kQtsw = 0xD4, kLnmx = 0xD5, kTblx = 0xD6, kLast = 0xD7,
                        kInsrt = 0xD8, kLinks = 0xD9, kUser = 0xF3, kRvs = 0xC7, kColor = 0x0286,
                        kGdcol = 0x0287, kHibase = 0x0288, kAutodn = 0x0292, kScrollRow = 0x02A5;

// The colour codes in the order of the colours they select ($E8DA).
constexpr std::uint8_t kColourCodes[16] = {0x90, 0x05, 0x1C, 0x9F, 0x9C, 0x1E, 0x1F, 0x9E,
                                           0x81, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};

// The VIC's registers as the KERNAL sets them ($ECB9, 47 bytes from $D000).
constexpr std::uint8_t kVicDefaults[47] = {0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0,
                                           0,    0,    0,    0,    0,    0x9B, 0x37, 0, 0, 0, 0x08, 0,
                                           0x14, 0x0F, 0,    0,    0,    0,    0, 0, 0x0E, 0x06, 0x01, 0x02,
                                           0x03, 0x04, 0,    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0};

// The table is read zero-page indexed, so a row past its end wraps there.
std::uint8_t Link(RomCall& c, int row) { return c.Peek(static_cast<std::uint8_t>(kLinks + row)); }
void SetLink(RomCall& c, int row, std::uint8_t v) { c.Poke(static_cast<std::uint8_t>(kLinks + row), v); }
std::uint16_t Pnt(RomCall& c) { return c.Word(kPnt); }
std::uint16_t User(RomCall& c) { return c.Word(kUser); }
std::uint8_t Low(int row) { return static_cast<std::uint8_t>(row * 40); }

// $E701: back over a row boundary; false at the top left (nothing to do).
bool BackOverLine(RomCall& c) {
    std::uint8_t row = c.Peek(kTblx);
    if (row == 0) {
        c.Poke(kPntr, 0);
        return false;
    }
    c.Poke(kTblx, --row);
    SetCursorLine(c);
    c.Poke(kPntr, c.Peek(kLnmx));
    return true;
}

// $E8A1 / $E8B3: step the row when the cursor sits at column 0 or 40 (back)
// or 39 or 79 (forward) of its logical line.
void RowBackAtLineStart(RomCall& c) {
    const std::uint8_t col = c.Peek(kPntr);
    if (col == 0 || col == 40) c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
}
void RowOnAtLineEnd(RomCall& c) {
    const std::uint8_t col = c.Peek(kPntr);
    if ((col == 39 || col == 79) && c.Peek(kTblx) != 25) c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) + 1));
}

// $E9C8: copy the row whose low byte is at $AC and link byte `link` onto
// the row $D1/$D2 points to, screen and colour.
void MoveLine(RomCall& c, std::uint8_t link) {
    c.Poke(0xAD, static_cast<std::uint8_t>((link & 3) | c.Peek(kHibase)));
    SetColourPointer(c);
    c.Poke(0xAE, c.Peek(0xAC));
    c.Poke(0xAF, static_cast<std::uint8_t>((c.Peek(0xAD) & 3) | 0xD8));
    const std::uint16_t from = c.Word(0xAC), fromColour = c.Word(0xAE), to = Pnt(c), toColour = User(c);
    for (int y = 39; y >= 0; --y) {
        c.Poke(static_cast<std::uint16_t>(to + y), c.Peek(static_cast<std::uint16_t>(from + y)));
        c.Poke(static_cast<std::uint16_t>(toColour + y), c.Peek(static_cast<std::uint16_t>(fromColour + y)));
    }
}

// $E6ED: the first row of the logical line holding row `row`.
std::uint8_t LineStart(RomCall& c, std::uint8_t row) {
    while (!(Link(c, row) & 0x80) && row != 0) --row;
    return row;
}

// $E6DA: row `row` continues the line above; the line grows by 40.
void JoinRow(RomCall& c, std::uint8_t row) {
    SetLink(c, row, Link(c, row) & 0x7F);
    SetLink(c, row + 1, Link(c, row + 1) | 0x80);
    c.Poke(kLnmx, static_cast<std::uint8_t>(c.Peek(kLnmx) + 40));
    SetLinePointer(c, LineStart(c, row));
}

// $E6B6: the cursor one on, the logical line growing to 80 columns, the
// screen scrolling, as the ROM does it.
void Advance(RomCall& c) {
    RowOnAtLineEnd(c);
    c.Poke(kPntr, static_cast<std::uint8_t>(c.Peek(kPntr) + 1));
    const std::uint8_t lnmx = c.Peek(kLnmx);
    if (lnmx >= c.Peek(kPntr)) return;
    if (lnmx == 79) {
        c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
        NextLine(c);
        c.Poke(kPntr, 0);
        return;
    }
    if (c.Peek(kAutodn) != 0) {
        // $E967: open a row below for the line to grow into.
        InsertLine(c);
        return;
    }
    std::uint8_t row = c.Peek(kTblx);
    if (row >= 25) {
        Scroll(c);
        c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
        row = c.Peek(kTblx);
    }
    JoinRow(c, row);
}

// $E691-$E6A5: a printable screen code at the cursor, then on.
void Print(RomCall& c, std::uint8_t code, bool alreadyReverse = false) {
    if (!alreadyReverse && c.Peek(kRvs) != 0) code |= 0x80;
    if (const std::uint8_t insrt = c.Peek(kInsrt); insrt != 0) c.Poke(kInsrt, static_cast<std::uint8_t>(insrt - 1));
    PutAtCursor(c, code, c.Peek(kColor));
    Advance(c);
}

void QuoteTest(RomCall& c, std::uint8_t petscii) {
    if (petscii == 0x22) c.Poke(kQtsw, c.Peek(kQtsw) ^ 1);
}

void Colour(RomCall& c, std::uint8_t petscii) {
    for (int i = 15; i >= 0; --i)
        if (kColourCodes[i] == petscii) {
            c.Poke(kColor, static_cast<std::uint8_t>(i));
            return;
        }
}

void Return(RomCall& c) {
    c.Poke(kInsrt, 0);
    c.Poke(kRvs, 0);
    c.Poke(kQtsw, 0);
    c.Poke(kPntr, 0);
    NextLine(c);
}

void Delete(RomCall& c) {
    std::uint8_t y = c.Peek(kPntr);
    if (y == 0) {
        if (!BackOverLine(c)) return;
        y = c.Peek(kPntr);
    } else {
        RowBackAtLineStart(c);
        --y;
        c.Poke(kPntr, y);
        SetColourPointer(c);
        const std::uint16_t pnt = Pnt(c), user = User(c);
        const std::uint8_t end = c.Peek(kLnmx);
        while (y != end) {
            c.Poke(static_cast<std::uint16_t>(pnt + y), c.Peek(static_cast<std::uint16_t>(pnt + y + 1)));
            c.Poke(static_cast<std::uint16_t>(user + y), c.Peek(static_cast<std::uint16_t>(user + y + 1)));
            ++y;
        }
    }
    c.Poke(static_cast<std::uint16_t>(Pnt(c) + y), 0x20);
    c.Poke(static_cast<std::uint16_t>(User(c) + y), c.Peek(kColor));
}

void Insert(RomCall& c) {
    std::uint8_t y = c.Peek(kLnmx);
    const bool lastBlank = c.Peek(static_cast<std::uint16_t>(Pnt(c) + y)) == 0x20;
    if (!lastBlank || y == c.Peek(kPntr)) {
        if (y == 79) return;  // the line is full
        InsertLine(c);
    }
    y = c.Peek(kLnmx);
    SetColourPointer(c);
    const std::uint16_t pnt = Pnt(c), user = User(c);
    const std::uint8_t at = c.Peek(kPntr);
    while (y != at) {
        --y;
        c.Poke(static_cast<std::uint16_t>(pnt + y + 1), c.Peek(static_cast<std::uint16_t>(pnt + y)));
        c.Poke(static_cast<std::uint16_t>(user + y + 1), c.Peek(static_cast<std::uint16_t>(user + y)));
    }
    c.Poke(static_cast<std::uint16_t>(pnt + at), 0x20);
    c.Poke(static_cast<std::uint16_t>(user + at), c.Peek(kColor));
    c.Poke(kInsrt, static_cast<std::uint8_t>(c.Peek(kInsrt) + 1));
}

void CaseAndLock(RomCall& c, std::uint8_t petscii) {
    if (petscii == 0x0E) c.Poke(0xD018, c.Peek(0xD018) | 0x02);
    if (petscii == 0x8E) c.Poke(0xD018, c.Peek(0xD018) & 0xFD);
    if (petscii == 0x08) c.Poke(0x0291, c.Peek(0x0291) | 0x80);
    if (petscii == 0x09) c.Poke(0x0291, c.Peek(0x0291) & 0x7F);
}

void Unshifted(RomCall& c, std::uint8_t a) {
    std::uint8_t y = c.Peek(kPntr);
    if (c.Peek(kInsrt) != 0) return Print(c, a | 0x80, true);
    if (a == 0x14) return Delete(c);
    if (c.Peek(kQtsw) != 0) return Print(c, a | 0x80, true);
    if (a == 0x12) c.Poke(kRvs, 0x12);
    if (a == 0x13) Home(c);
    if (a == 0x1D) {
        ++y;
        RowOnAtLineEnd(c);
        c.Poke(kPntr, y);
        if (static_cast<std::uint8_t>(y - 1) >= c.Peek(kLnmx)) {
            c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
            NextLine(c);
            c.Poke(kPntr, 0);
        }
        return;
    }
    if (a == 0x11) {
        unsigned col = y + 40u;
        c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) + 1));
        if (col <= c.Peek(kLnmx)) {
            c.Poke(kPntr, static_cast<std::uint8_t>(col));
            return;
        }
        c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
        while (col >= 40) {
            col -= 40;
            c.Poke(kPntr, static_cast<std::uint8_t>(col));
            if (col == 0) break;
        }
        NextLine(c);
        return;
    }
    Colour(c, a);
    CaseAndLock(c, a);
}

void Shifted(RomCall& c, std::uint8_t petscii) {
    std::uint8_t a = petscii & 0x7F;
    if (a == 0x7F) a = 0x5E;
    if (a >= 0x20) return Print(c, a | 0x40);
    if (a == 0x0D) return Return(c);
    if (c.Peek(kQtsw) != 0) return Print(c, a | 0x40 | 0x80, true);
    if (a == 0x14) return Insert(c);
    if (c.Peek(kInsrt) != 0) return Print(c, a | 0x40 | 0x80, true);
    if (a == 0x11) {
        const std::uint8_t row = c.Peek(kTblx);
        if (row == 0) return;
        c.Poke(kTblx, static_cast<std::uint8_t>(row - 1));
        const std::uint8_t col = c.Peek(kPntr);
        if (col >= 40)
            c.Poke(kPntr, static_cast<std::uint8_t>(col - 40));
        else
            SetCursorLine(c);
        return;
    }
    if (a == 0x12) c.Poke(kRvs, 0);
    if (a == 0x1D) {
        const std::uint8_t y = c.Peek(kPntr);
        if (y == 0) {
            BackOverLine(c);
        } else {
            RowBackAtLineStart(c);
            c.Poke(kPntr, static_cast<std::uint8_t>(y - 1));
        }
        return;
    }
    if (a == 0x13) return ClearScreen(c);
    Colour(c, petscii);
    CaseAndLock(c, petscii);
}

}  // namespace

void SetLinePointer(RomCall& c, std::uint8_t row) {
    c.Poke(kPnt, Low(row));
    c.Poke(kPnt + 1, static_cast<std::uint8_t>((Link(c, row) & 3) | c.Peek(kHibase)));
}

void SetColourPointer(RomCall& c) {
    c.Poke(kUser, c.Peek(kPnt));
    c.Poke(kUser + 1, static_cast<std::uint8_t>((c.Peek(kPnt + 1) & 3) | 0xD8));
}

void ClearLine(RomCall& c, std::uint8_t row) {
    SetLinePointer(c, row);
    SetColourPointer(c);
    const std::uint16_t pnt = Pnt(c), user = User(c);
    // The 901227-03 KERNAL clears colour RAM to the background colour.
    const std::uint8_t background = c.Peek(0xD021);
    for (int y = 39; y >= 0; --y) {
        c.Poke(static_cast<std::uint16_t>(user + y), background);
        c.Poke(static_cast<std::uint16_t>(pnt + y), 0x20);
    }
}

void ClearScreen(RomCall& c) {
    std::uint8_t high = c.Peek(kHibase) | 0x80;
    unsigned low = 0;
    int row = 0;
    for (; row < 26; ++row) {
        SetLink(c, row, high);
        low += 40;
        if (low > 0xFF) {
            low &= 0xFF;
            ++high;
        }
    }
    SetLink(c, row, 0xFF);
    for (int r = 24; r >= 0; --r) ClearLine(c, static_cast<std::uint8_t>(r));
    Home(c);
}

void Home(RomCall& c) {
    c.Poke(kPntr, 0);
    c.Poke(kTblx, 0);
    SetCursorLine(c);
}

void SetCursorLine(RomCall& c) {
    int x = c.Peek(kTblx);
    std::uint8_t col = c.Peek(kPntr);
    while (x >= 0 && !(Link(c, x) & 0x80)) {
        col = static_cast<std::uint8_t>(col + 40);
        c.Poke(kPntr, col);
        --x;
    }
    const std::uint8_t start = static_cast<std::uint8_t>(x);
    SetLinePointer(c, start);
    std::uint8_t width = 39;
    int next = static_cast<std::uint8_t>(start + 1);
    while (next < 0x80 && !(Link(c, next) & 0x80)) {
        width = static_cast<std::uint8_t>(width + 40);
        ++next;
    }
    c.Poke(kLnmx, width);
    SetColourPointer(c);
}

void InitVic(RomCall& c) {
    c.Poke(0x9A, 3);
    c.Poke(0x99, 0);
    for (int i = 46; i >= 0; --i) c.Poke(static_cast<std::uint16_t>(0xD000 + i), kVicDefaults[i]);
}

void InitScreen(RomCall& c) {
    InitVic(c);
    c.Poke(0x0291, 0);
    c.Poke(0xCF, 0);
    c.PokeWord(0x028F, 0xEB48);
    c.Poke(0x0289, 10);
    c.Poke(0x028C, 10);
    c.Poke(kColor, 0x0E);
    c.Poke(0x028B, 4);
    c.Poke(0xCD, 12);
    c.Poke(0xCC, 12);
    ClearScreen(c);
}

void Scroll(RomCall& c) {
    const std::uint8_t saved[4] = {c.Peek(0xAC), c.Peek(0xAD), c.Peek(0xAE), c.Peek(0xAF)};
    do {
        c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
        c.Poke(0xC9, static_cast<std::uint8_t>(c.Peek(0xC9) - 1));
        c.Poke(kScrollRow, static_cast<std::uint8_t>(c.Peek(kScrollRow) - 1));
        int x = 0;
        for (;; ++x) {
            SetLinePointer(c, static_cast<std::uint8_t>(x));
            if (x >= 24) break;
            c.Poke(0xAC, Low(x + 1));
            MoveLine(c, Link(c, x + 1));
        }
        ClearLine(c, static_cast<std::uint8_t>(x));
        for (int r = 0; r < 24; ++r)
            SetLink(c, r, static_cast<std::uint8_t>((Link(c, r) & 0x7F) | (Link(c, r + 1) & 0x80)));
        SetLink(c, 24, Link(c, 24) | 0x80);
    } while (!(Link(c, 0) & 0x80));
    c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) + 1));
    c.Poke(kScrollRow, static_cast<std::uint8_t>(c.Peek(kScrollRow) + 1));
    // CTRL held slows the scroll and empties the keyboard buffer.
    if (c.m.Keys().Rows(0x7F) == 0xFB) c.Poke(0xC6, 0);
    for (int i = 0; i < 4; ++i) c.Poke(static_cast<std::uint16_t>(0xAC + i), saved[i]);
}

void InsertLine(RomCall& c) {
    std::uint8_t x = c.Peek(kTblx);
    do ++x;
    while (!(Link(c, x) & 0x80) && x < 0x80);
    c.Poke(kScrollRow, x);
    if (x > 24) {
        // The line below is off the screen: scroll instead.
        Scroll(c);
        x = static_cast<std::uint8_t>(c.Peek(kScrollRow) - 1);
        c.Poke(kTblx, static_cast<std::uint8_t>(c.Peek(kTblx) - 1));
        JoinRow(c, x);
        return;
    }
    const std::uint8_t saved[4] = {c.Peek(0xAC), c.Peek(0xAD), c.Peek(0xAE), c.Peek(0xAF)};
    int row = 24;
    for (;;) {
        SetLinePointer(c, static_cast<std::uint8_t>(row));
        if (row <= c.Peek(kScrollRow)) break;
        c.Poke(0xAC, Low(row - 1));
        MoveLine(c, Link(c, row - 1));
        --row;
    }
    ClearLine(c, static_cast<std::uint8_t>(row));
    for (int r = 23; r >= c.Peek(kScrollRow) && r > 0; --r)
        SetLink(c, r + 1, static_cast<std::uint8_t>((Link(c, r + 1) & 0x7F) | (Link(c, r) & 0x80)));
    JoinRow(c, c.Peek(kScrollRow));
    for (int i = 0; i < 4; ++i) c.Poke(static_cast<std::uint16_t>(0xAC + i), saved[i]);
}

void NextLine(RomCall& c) {
    c.Poke(0xC9, static_cast<std::uint8_t>(c.Peek(0xC9) >> 1));
    int x = c.Peek(kTblx);
    do {
        ++x;
        if (x == 25) {
            Scroll(c);
            x = c.Peek(kTblx);
        }
    } while (x < 0x80 && !(Link(c, x) & 0x80));
    c.Poke(kTblx, static_cast<std::uint8_t>(x));
    SetCursorLine(c);
}

void PutAtCursor(RomCall& c, std::uint8_t code, std::uint8_t colour) {
    c.Poke(0xCD, 2);
    SetColourPointer(c);
    const std::uint8_t y = c.Peek(kPntr);
    c.Poke(static_cast<std::uint16_t>(Pnt(c) + y), code);
    c.Poke(static_cast<std::uint16_t>(User(c) + y), colour);
}

void Output(RomCall& c, std::uint8_t a) {
    c.Poke(kLast, a);
    c.Poke(0xD0, 0);
    if (a & 0x80) {
        Shifted(c, a);
    } else if (a == 0x0D) {
        Return(c);
    } else if (a >= 0x20) {
        const std::uint8_t code = a < 0x60 ? a & 0x3F : a & 0xDF;
        QuoteTest(c, a);
        Print(c, code);
    } else {
        Unshifted(c, a);
    }
    // $E6A8: a pending insert ends quote mode; the editor returns with
    // interrupts enabled and the carry clear.
    if (c.Peek(kInsrt) != 0) c.Poke(kQtsw, static_cast<std::uint8_t>(c.Peek(kQtsw) >> 1));
    c.Flag(kInterrupt, false);
    c.Flag(kCarry, false);
}

void Blink(RomCall& c) {
    if (c.Peek(0xCC) != 0) return;
    const std::uint8_t count = static_cast<std::uint8_t>(c.Peek(0xCD) - 1);
    c.Poke(0xCD, count);
    if (count != 0) return;
    c.Poke(0xCD, 20);
    const std::uint8_t phase = c.Peek(0xCF);
    c.Poke(0xCF, phase >> 1);
    const std::uint16_t at = static_cast<std::uint16_t>(Pnt(c) + c.Peek(kPntr));
    std::uint8_t code = c.Peek(at);
    std::uint8_t colour = c.Peek(kGdcol);
    if (!(phase & 1)) {
        c.Poke(0xCF, static_cast<std::uint8_t>((phase >> 1) + 1));
        c.Poke(0xCE, code);
        SetColourPointer(c);
        c.Poke(kGdcol, c.Peek(static_cast<std::uint16_t>(User(c) + c.Peek(kPntr))));
        colour = c.Peek(kColor);
        code = c.Peek(0xCE);
    }
    PutAtCursor(c, code ^ 0x80, colour);
    c.Poke(0xCD, 20);
}

std::uint8_t ReadLineChar(RomCall& c) {
    const std::uint8_t y = c.Peek(kPntr);
    const std::uint8_t code = c.Peek(static_cast<std::uint16_t>(Pnt(c) + y));
    std::uint8_t a = code & 0x3F;
    if (code & 0x40) a |= 0x80;
    const bool reversed = (code & 0x80) != 0;
    if (!(reversed && c.Peek(kQtsw) != 0) && !(code & 0x20)) a |= 0x40;
    c.Poke(kPntr, static_cast<std::uint8_t>(y + 1));
    QuoteTest(c, a);
    if (y == c.Peek(0xC8)) {
        // $E65D: the end of the line.
        c.Poke(0xD0, 0);
        const std::uint8_t in = c.Peek(0x99), out = c.Peek(0x9A);
        if (in == 3 || out != 3) Output(c, 0x0D);
        a = 0x0D;
    }
    c.Poke(kLast, a);
    return a == 0xDE ? 0xFF : a;
}

}  // namespace korpel::emulation::screen

namespace korpel::emulation {

std::string ScreenText(const C64Machine& machine) {
    const auto ram = machine.Ram();
    const std::uint8_t bank = static_cast<std::uint8_t>(3 - (machine.CiaPortA(2) & 3));
    const std::uint16_t base = static_cast<std::uint16_t>(bank * 0x4000 + (machine.VicRegister(0x18) >> 4) * 0x400);
    // The lower-case set shows screen codes 1-26 as small letters, 65-90 as capitals.
    const bool lower = (machine.VicRegister(0x18) & 0x02) != 0;
    std::string text;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int col = 0; col < 40; ++col) {
            const std::uint8_t code = ram[static_cast<std::uint16_t>(base + row * 40 + col)] & 0x7F;
            if (lower && ((code >= 1 && code <= 26) || (code >= 65 && code <= 90))) {
                line += static_cast<char>(code < 64 ? 'a' + code - 1 : 'A' + code - 65);
                continue;
            }
            std::uint8_t petscii;
            if (code < 0x20) petscii = static_cast<std::uint8_t>(code + 0x40);
            else if (code < 0x40) petscii = code;
            else if (code < 0x60) petscii = static_cast<std::uint8_t>(code + 0x80);
            else petscii = static_cast<std::uint8_t>(code + 0x40);
            line += c64::ReadablePetscii(petscii);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

}  // namespace korpel::emulation
