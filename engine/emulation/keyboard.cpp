#include "emulation/keyboard.h"

#include "c64/basic_tokens.h"

namespace korpel::emulation {

namespace {

// The KERNAL's keyboard decode tables (901227-03 at $EB81, $EBC2, $EC03,
// $EC78), matrix code to PETSCII: the keyboard's layout as Marko Mäkelä's
// commented ROM disassembly lists it (mist64/c64ref, c64disasm_mm.txt) and
// the Programmer's Reference Guide's keyboard matrix shows it. Column c,
// row r is code c * 8 + r.
constexpr std::uint8_t kTables[4][64] = {
    {0x14, 0x0D, 0x1D, 0x88, 0x85, 0x86, 0x87, 0x11, 0x33, 0x57, 0x41, 0x34, 0x5A, 0x53, 0x45, 0x01,
     0x35, 0x52, 0x44, 0x36, 0x43, 0x46, 0x54, 0x58, 0x37, 0x59, 0x47, 0x38, 0x42, 0x48, 0x55, 0x56,
     0x39, 0x49, 0x4A, 0x30, 0x4D, 0x4B, 0x4F, 0x4E, 0x2B, 0x50, 0x4C, 0x2D, 0x2E, 0x3A, 0x40, 0x2C,
     0x5C, 0x2A, 0x3B, 0x13, 0x01, 0x3D, 0x5E, 0x2F, 0x31, 0x5F, 0x04, 0x32, 0x20, 0x02, 0x51, 0x03},
    {0x94, 0x8D, 0x9D, 0x8C, 0x89, 0x8A, 0x8B, 0x91, 0x23, 0xD7, 0xC1, 0x24, 0xDA, 0xD3, 0xC5, 0x01,
     0x25, 0xD2, 0xC4, 0x26, 0xC3, 0xC6, 0xD4, 0xD8, 0x27, 0xD9, 0xC7, 0x28, 0xC2, 0xC8, 0xD5, 0xD6,
     0x29, 0xC9, 0xCA, 0x30, 0xCD, 0xCB, 0xCF, 0xCE, 0xDB, 0xD0, 0xCC, 0xDD, 0x3E, 0x5B, 0xBA, 0x3C,
     0xA9, 0xC0, 0x5D, 0x93, 0x01, 0x3D, 0xDE, 0x3F, 0x21, 0x5F, 0x04, 0x22, 0xA0, 0x02, 0xD1, 0x83},
    {0x94, 0x8D, 0x9D, 0x8C, 0x89, 0x8A, 0x8B, 0x91, 0x96, 0xB3, 0xB0, 0x97, 0xAD, 0xAE, 0xB1, 0x01,
     0x98, 0xB2, 0xAC, 0x99, 0xBC, 0xBB, 0xA3, 0xBD, 0x9A, 0xB7, 0xA5, 0x9B, 0xBF, 0xB4, 0xB8, 0xBE,
     0x29, 0xA2, 0xB5, 0x30, 0xA7, 0xA1, 0xB9, 0xAA, 0xA6, 0xAF, 0xB6, 0xDC, 0x3E, 0x5B, 0xA4, 0x3C,
     0xA8, 0xDF, 0x5D, 0x93, 0x01, 0x3D, 0xDE, 0x3F, 0x81, 0x5F, 0x04, 0x95, 0xA0, 0x02, 0xAB, 0x83},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1C, 0x17, 0x01, 0x9F, 0x1A, 0x13, 0x05, 0xFF,
     0x9C, 0x12, 0x04, 0x1E, 0x03, 0x06, 0x14, 0x18, 0x1F, 0x19, 0x07, 0x9E, 0x02, 0x08, 0x15, 0x16,
     0x12, 0x09, 0x0A, 0x92, 0x0D, 0x0B, 0x0F, 0x0E, 0xFF, 0x10, 0x0C, 0xFF, 0xFF, 0x1B, 0x00, 0xFF,
     0x1C, 0xFF, 0x1D, 0xFF, 0xFF, 0x1F, 0x1E, 0xFF, 0x90, 0x06, 0xFF, 0x05, 0xFF, 0xFF, 0x11, 0xFF},
};

// The modifier keys: left SHIFT (15), right SHIFT (52), CTRL (58), C= (61).
constexpr std::uint8_t kLeftShift = 15, kControlKey = 58, kCommodoreKey = 61;

bool IsModifier(std::uint8_t code) { return code == 15 || code == 52 || code == 58 || code == 61; }

struct KeyMap {
    std::array<std::optional<MatrixKey>, 256> keys{};
    KeyMap() {
        // The plain key first, then with SHIFT, C=, CTRL: the simplest way
        // to type each code.
        const std::uint8_t modifiers[4] = {0, kShift, kCommodore, kControl};
        for (int table = 0; table < 4; ++table)
            for (int code = 0; code < 64; ++code) {
                const std::uint8_t petscii = kTables[table][code];
                if (petscii == 0xFF || IsModifier(static_cast<std::uint8_t>(code)) || keys[petscii]) continue;
                keys[petscii] = MatrixKey{static_cast<std::uint8_t>(code), modifiers[table]};
            }
    }
};

const KeyMap& Map() {
    static const KeyMap map;
    return map;
}

// How long the program must have been asking before a key goes down, how
// long it stays down (the scan runs once a jiffy), the pause after it, and
// the longest silence that still counts as asking on.
constexpr std::uint64_t kSettle = 2 * Keyboard::kJiffy;
constexpr std::uint64_t kHold = 3 * Keyboard::kJiffy;
constexpr std::uint64_t kPause = 2 * Keyboard::kJiffy;
constexpr std::uint64_t kGap = 15 * Keyboard::kJiffy;

}  // namespace

std::uint8_t DecodeKey(KeyTable table, std::uint8_t code) { return code < 64 ? kTables[table][code] : 0xFF; }

std::optional<MatrixKey> KeyFor(std::uint8_t petscii) { return Map().keys[petscii]; }

void Keyboard::Reset() { *this = Keyboard(); }

bool Keyboard::Type(std::span<const std::uint8_t> petscii) {
    for (const std::uint8_t c : petscii)
        if (!KeyFor(c)) return false;
    queue_.insert(queue_.end(), petscii.begin(), petscii.end());
    return true;
}

void Keyboard::Asked(std::uint64_t now) {
    if (!askedSince_ || now > lastAsked_ + kGap) askedSince_ = now;
    lastAsked_ = now;
    Advance(now);
}

void Keyboard::Advance(std::uint64_t now) {
    if (held_) {
        if (now < heldUntil_) return;
        matrix_.fill(0);
        held_ = false;
        releasedAt_ = now;
        askedSince_.reset();  // the next key waits for asking anew
        return;
    }
    if (queue_.empty() || !askedSince_ || now > lastAsked_ + kGap) return;
    if (now < *askedSince_ + kSettle || now < releasedAt_ + kPause) return;
    const std::optional<MatrixKey> key = KeyFor(queue_.front());
    queue_.pop_front();
    if (!key) return;
    Press(*key);
    heldUntil_ = now + kHold;
}

void Keyboard::Press(const MatrixKey& key) {
    matrix_.fill(0);
    auto down = [&](std::uint8_t code) { matrix_[code >> 3] |= static_cast<std::uint8_t>(1u << (code & 7)); };
    down(key.code);
    if (key.modifiers & kShift) down(kLeftShift);
    if (key.modifiers & kCommodore) down(kCommodoreKey);
    if (key.modifiers & kControl) down(kControlKey);
    held_ = true;
}

bool Keyboard::Waiting(std::uint64_t now) const {
    return queue_.empty() && !held_ && askedSince_ && now <= lastAsked_ + kGap && now >= *askedSince_ + kSecond;
}

std::uint8_t Keyboard::Rows(std::uint8_t columns) const {
    std::uint8_t rows = 0;
    for (int c = 0; c < 8; ++c)
        if (!((columns >> c) & 1)) rows |= matrix_[c];
    return static_cast<std::uint8_t>(~rows);
}

std::uint8_t Keyboard::Columns(std::uint8_t rows) const {
    std::uint8_t columns = 0;
    for (int c = 0; c < 8; ++c)
        if (matrix_[c] & static_cast<std::uint8_t>(~rows)) columns |= static_cast<std::uint8_t>(1u << c);
    return static_cast<std::uint8_t>(~columns);
}

bool ReadKeys(std::string_view text, std::vector<std::uint8_t>& keys, std::string& why) {
    if (!c64::ParseReadablePetscii(text, keys, why)) return false;
    for (const std::uint8_t c : keys)
        if (!KeyFor(c)) {
            why = "no key types " + c64::ReadablePetscii(c);
            return false;
        }
    return true;
}

}  // namespace korpel::emulation
