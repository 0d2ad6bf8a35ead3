#include "analysis/vic_setup.h"

#include <algorithm>
#include <cstdio>

#include "analysis/register_values.h"
#include "analysis/table_dispatch.h"
#include "cpu/opcode_info.h"
#include "text/address_text.h"

namespace korpel::analysis {

namespace {

// The registers, after the C64 Programmer's Reference Guide (chapter 3 and
// appendix G): CIA 2 port A bits 0-1 select the VIC's 16K bank, inverted
// (%11 bank 0 at $0000 ... %00 bank 3 at $C000); $D018 bits 4-7 the screen
// (x $0400), bits 1-3 the character set (x $0800), bit 3 the bitmap
// ($2000); $D011 bit 5 bitmap mode; $D016 bit 4 multicolour; $D01C the
// multicolour sprites; the sprite pointers are the last 8 bytes of the
// screen's 1K, each pointing at 64 bytes in the bank. The VIC reads the
// character ROM at $1000-$1FFF of banks 0 and 2 instead of RAM.
constexpr int kBankSelect = 0xDD00, kMemorySetup = 0xD018, kControl1 = 0xD011, kControl2 = 0xD016,
              kSpriteMulticolour = 0xD01C;
constexpr int kPointers = 0x3F8;
constexpr int kSpriteBytes = 64, kCharsetBytes = 2048, kBitmapBytes = 8000;
constexpr int kLookBack = 6;  // instructions

// The bits of a stored byte that the instructions before the store make
// known.
struct Bits {
    int value = 0;
    int known = 0;  // a bit set: that bit of `value` is known
    bool Full() const { return known == 0xFF; }
};

// What register `reg` holds at `at`: an immediate load stepped by INX,
// DEX and the like; -1 when not known.
int SteppedImmediate(const CodeMap& map, std::int64_t at, char reg) {
    int step = 0;
    const cpu::Op up = reg == 'X' ? cpu::Op::INX : cpu::Op::INY, down = reg == 'X' ? cpu::Op::DEX : cpu::Op::DEY;
    for (int i = 0; i < kLookBack + 2; ++i) {
        at = PreviousInstruction(map, at);
        if (at < 0) return -1;
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        if (LoadedRegister(info) == reg) return (map.ImmediateAt(at) + step) & 0xFF;
        if (reg != 'A' && info.op == up) ++step;
        else if (reg != 'A' && info.op == down) --step;
        else if (MayWrite(info, reg)) return -1;
    }
    return -1;
}

// The bits the store at `store` writes: a constant, or a read of the
// register changed by AND, ORA and EOR with constants.
Bits StoredBits(const CodeMap& map, std::int64_t store) {
    const char reg = StoredRegister(map.InfoAt(store));
    if (reg != 'A') {
        const int v = reg ? SteppedImmediate(map, store, reg) : -1;
        return v < 0 ? Bits{} : Bits{v, 0xFF};
    }
    // Back to the load, then forward through the changes.
    std::int64_t chain[kLookBack];
    int count = 0;
    std::int64_t at = store;
    for (;;) {
        at = PreviousInstruction(map, at);
        if (at < 0 || count == kLookBack) return {};
        const cpu::OpcodeInfo& info = map.InfoAt(at);
        chain[count++] = at;
        if (info.op == cpu::Op::LDA) break;
        const bool logic = info.mode == cpu::Immediate && (info.op == cpu::Op::AND || info.op == cpu::Op::ORA || info.op == cpu::Op::EOR);
        if (!logic && MayWrite(info, 'A')) return {};
    }
    Bits bits;
    for (int i = count - 1; i >= 0; --i) {
        const std::int64_t o = chain[i];
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (info.op == cpu::Op::LDA) {
            bits = info.mode == cpu::Immediate ? Bits{map.ImmediateAt(o), 0xFF} : Bits{};
        } else if (info.mode == cpu::Immediate) {
            const int k = map.ImmediateAt(o);
            if (info.op == cpu::Op::AND) {
                bits.value &= k;
                bits.known |= ~k & 0xFF;
            } else if (info.op == cpu::Op::ORA) {
                bits.value |= k;
                bits.known |= k;
            } else if (info.op == cpu::Op::EOR) {
                bits.value ^= k;
            }
        }
    }
    return bits;
}

std::string Hex4(int address) { return text::FormatAddress(static_cast<unsigned>(address)); }

// Whether the VIC reads the character ROM rather than RAM at `address`.
bool InRomImage(int address) { return (address & 0x7000) == 0x1000; }

// How many entries a loop around the indexed store at `store` walks: the
// index loaded with n before the loop and counted down (DEX, BPL: n + 1
// entries; BNE: n, from 1) or up from 0 to a compare (INX, CPX #n, BNE: n).
// Where no such loop shows, one. `first` is the lowest index.
int LoopEntries(const CodeMap& map, std::int64_t store, int& first) {
    const cpu::OpcodeInfo& info = map.InfoAt(store);
    const bool x = info.mode == cpu::AbsoluteX;
    const cpu::Op down = x ? cpu::Op::DEX : cpu::Op::DEY, compare = x ? cpu::Op::CPX : cpu::Op::CPY;
    first = 0;
    std::int64_t at = store + info.length;
    int bound = -1;
    for (int i = 0; i < kLookBack && at < map.Size() && map.RoleAt(at) == Role::Opcode; ++i) {
        const cpu::OpcodeInfo& step = map.InfoAt(at);
        if (step.op == compare && step.mode == cpu::Immediate) bound = map.ImmediateAt(at);
        if (step.IsBranch()) {
            const std::int64_t head = map.OffsetOf(map.OperandAddress(at));
            if (head < 0 || head > store) return 1;
            const int start = SteppedImmediate(map, head, x ? 'X' : 'Y');
            const std::int64_t before = PreviousInstruction(map, at);
            if (start < 0) return 1;
            if (before >= 0 && map.InfoAt(before).op == down) {
                if (step.op == cpu::Op::BPL) return std::min(start, 7) + 1;
                if (step.op == cpu::Op::BNE) {
                    first = 1;
                    return std::min(start, 8);
                }
            }
            if (step.op == cpu::Op::BNE && bound > start && start == 0) return std::min(bound, 8);
            return 1;
        }
        if (step.flow != cpu::Flow::Next) return 1;
        at += step.length;
    }
    return 1;
}

struct Store {
    std::int64_t at;
    int address;
    bool indexed;
};

}  // namespace

VicGraphics FindVicGraphics(const CodeMap& map) {
    VicGraphics found;
    std::vector<Store> stores;
    for (const std::int64_t o : map.Opcodes()) {
        if (map.RoleAt(o) != Role::Opcode) continue;
        const cpu::OpcodeInfo& info = map.InfoAt(o);
        if (StoredRegister(info) == 0) continue;
        const bool plain = info.mode == cpu::Absolute || info.mode == cpu::ZeroPage;
        const bool indexed = info.mode == cpu::AbsoluteX || info.mode == cpu::AbsoluteY;
        if (!plain && !indexed) continue;
        stores.push_back({o, map.OperandAddress(o), indexed});
    }
    // The set-up registers.
    int bank = -1, multicolourSprites = 0;
    bool bitmapMode = false, textMode = false, multicolourText = false, control1 = false;
    std::vector<std::pair<std::int64_t, Bits>> setups;  // $D018 stores
    for (const Store& s : stores) {
        if (s.indexed) continue;
        // What the store holds matters only at the set-up registers.
        if (s.address != kBankSelect && s.address != kMemorySetup && s.address != kControl1 &&
            s.address != kControl2 && s.address != kSpriteMulticolour)
            continue;
        const Bits bits = StoredBits(map, s.at);
        if (s.address == kBankSelect && (bits.known & 3) == 3 && bank < 0) bank = (3 - (bits.value & 3)) * 0x4000;
        if (s.address == kMemorySetup) setups.push_back({s.at, bits});
        if (s.address == kControl1 && (bits.known & 0x20)) {
            control1 = true;
            (bits.value & 0x20 ? bitmapMode : textMode) = true;
        }
        if (s.address == kControl2 && (bits.known & 0x10) && (bits.value & 0x10)) multicolourText = true;
        if (s.address == kSpriteMulticolour) multicolourSprites |= bits.value & bits.known;
    }
    if (bank < 0) bank = 0;
    if (!control1) textMode = true;

    auto add = [&](FoundGraphic::Kind kind, int address, int length, bool multicolour) {
        for (int k = 0; k < length; ++k) {
            const int a = address + k;
            const std::int64_t o = map.OffsetOf(a);
            if (a > 0xFFFF || o < 0 || map.RoleAt(o) == Role::Opcode || map.RoleAt(o) == Role::Operand) {
                length = k;  // up to the end of the body or the first code
                break;
            }
        }
        if (kind == FoundGraphic::Kind::Sprite && length < kSpriteBytes) return;
        if (kind == FoundGraphic::Kind::Characters) length -= length % 8;
        if (length <= 0 || InRomImage(address)) return;
        found.graphics.push_back({kind, multicolour, map.OffsetOf(address), length});
    };

    std::vector<int> screens;
    for (const auto& [at, bits] : setups) {
        std::string text;
        if ((bits.known & 0xF0) == 0xF0) {
            const int screen = bank + (bits.value >> 4) * 0x400;
            screens.push_back(screen);
            text = "screen " + Hex4(screen);
        }
        if (textMode && (bits.known & 0x0E) == 0x0E) {
            const int charset = bank + ((bits.value >> 1) & 7) * 0x800;
            text += std::string(text.empty() ? "" : ", ") + "characters " + Hex4(charset) + (InRomImage(charset) ? " (ROM)" : "");
            add(FoundGraphic::Kind::Characters, charset, kCharsetBytes, multicolourText);
        }
        if (bitmapMode && (bits.known & 0x08)) {
            const int bitmap = bank + (bits.value & 0x08) * 0x400;
            text += std::string(text.empty() ? "" : ", ") + "bitmap " + Hex4(bitmap);
            add(FoundGraphic::Kind::Bitmap, bitmap, kBitmapBytes, false);
        }
        if (!text.empty()) found.comments.push_back({at, text});
    }
    if (screens.empty()) screens.push_back(bank + 0x400);

    // The sprite pointers.
    for (const Store& s : stores) {
        int sprite = -1;
        for (const int screen : screens)
            if (s.address >= screen + kPointers && s.address < screen + kPointers + 8) sprite = s.address - screen - kPointers;
        if (sprite < 0) continue;
        std::vector<std::pair<int, int>> pointers;  // sprite number, pointer value
        if (!s.indexed) {
            const Bits bits = StoredBits(map, s.at);
            if (!bits.Full()) continue;
            pointers.push_back({sprite, bits.value});
            found.comments.push_back({s.at, "sprite " + std::to_string(sprite) + " pointer"});
        } else {
            // A table stored with the same index: an entry for each sprite from here.
            cpu::AddressingMode mode;
            const std::int64_t load = PreviousInstruction(map, s.at);
            const int table = load >= 0 ? IndexedLoad(map, load, mode) : -1;
            if (table < 0 || mode != map.InfoAt(s.at).mode) continue;
            int first = 0;
            const int count = LoopEntries(map, s.at, first);
            for (int k = first; k < count + first && sprite + k < 8; ++k) {
                const std::int64_t entry = map.OffsetOf(table + k);
                if (entry < 0 || map.RoleAt(entry) == Role::Opcode || map.RoleAt(entry) == Role::Operand) break;
                pointers.push_back({sprite + k, map.Byte(entry)});
            }
            found.comments.push_back({s.at, "sprite pointers"});
        }
        for (const auto& [number, value] : pointers)
            add(FoundGraphic::Kind::Sprite, bank + value * kSpriteBytes, kSpriteBytes, (multicolourSprites >> number) & 1);
    }

    // One picture per place: a block shown by several sprites is multicolour
    // where any of them is; sprites come first, and a character set or
    // bitmap ends where a picture kept before it begins.
    std::stable_sort(found.graphics.begin(), found.graphics.end(), [](const FoundGraphic& a, const FoundGraphic& b) {
        const bool sa = a.kind == FoundGraphic::Kind::Sprite, sb = b.kind == FoundGraphic::Kind::Sprite;
        return sa != sb ? sa : a.offset < b.offset;
    });
    std::vector<FoundGraphic> kept;
    for (FoundGraphic g : found.graphics) {
        bool same = false;
        for (FoundGraphic& k : kept) {
            if (k.offset == g.offset && k.kind == g.kind) {
                k.multicolour = k.multicolour || g.multicolour;
                same = true;
            } else if (k.offset >= g.offset && k.offset < g.offset + g.length) {
                g.length = k.offset - g.offset;
            } else if (g.offset >= k.offset && g.offset < k.offset + k.length) {
                g.length = 0;
            }
        }
        if (g.kind == FoundGraphic::Kind::Characters) g.length -= g.length % 8;
        if (!same && g.length > 0 && (g.kind != FoundGraphic::Kind::Sprite || g.length == kSpriteBytes)) kept.push_back(g);
    }
    std::sort(kept.begin(), kept.end(), [](const FoundGraphic& a, const FoundGraphic& b) { return a.offset < b.offset; });
    found.graphics = std::move(kept);
    std::sort(found.comments.begin(), found.comments.end(),
              [](const VicComment& a, const VicComment& b) { return a.store < b.store; });
    return found;
}

}  // namespace korpel::analysis
