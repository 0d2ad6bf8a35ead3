#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <span>

namespace korpel::emulation {

// Where a key sits in the keyboard matrix: CIA 1's port A line (column,
// driven low to select) and port B line (row, read low when pressed).
struct MatrixKey {
    std::uint8_t code;       // column * 8 + row, as the KERNAL's SCNKEY counts
    std::uint8_t modifiers;  // kShift, kCommodore, kControl held with it
};

// The KERNAL's four decode tables, matrix code to PETSCII ($FF: none; 1, 2
// and 4 stand for SHIFT, C= and CTRL themselves).
enum KeyTable : std::uint8_t { kPlainTable, kShiftTable, kCommodoreTable, kControlTable };
std::uint8_t DecodeKey(KeyTable table, std::uint8_t code);

inline constexpr std::uint8_t kShift = 1, kCommodore = 2, kControl = 4;

// The key (and the modifiers held with it) that types `petscii`, or none.
std::optional<MatrixKey> KeyFor(std::uint8_t petscii);

// Keys to type, written as readable PETSCII ("RUN{$0D}"), each one a key
// types. On failure returns false with `why` saying which is not.
bool ReadKeys(std::string_view text, std::vector<std::uint8_t>& keys, std::string& why);

// The keyboard as a queue typed into from outside. A key is pressed when the
// program has been asking for input for a while (GETIN or CHRIN on an empty
// buffer, reads of the matrix, a loop that polls the KERNAL's key variables),
// held long enough for the 60 Hz scan to see it, then released. A program
// that keeps asking with nothing left to type is waiting for a key.
class Keyboard {
public:
    // PAL cycles of the queue's timing.
    static constexpr std::uint64_t kJiffy = 16421;
    static constexpr std::uint64_t kSecond = 985248;

    void Reset();
    // Adds keys to type; false (nothing added) when one has no key.
    bool Type(std::span<const std::uint8_t> petscii);
    std::size_t Queued() const { return queue_.size(); }

    // The program asked for input at cycle `now`.
    void Asked(std::uint64_t now);
    // Presses and releases keys as their time comes.
    void Advance(std::uint64_t now);
    // Whether the program has asked for input for a second with nothing
    // queued and no key down.
    bool Waiting(std::uint64_t now) const;

    // Port B as the keys pull it when port A drives the columns whose bits
    // are 0 in `columns`; port A as the keys pull it when port B drives
    // `rows` (a key joins its column and row lines).
    std::uint8_t Rows(std::uint8_t columns) const;
    std::uint8_t Columns(std::uint8_t rows) const;
    // Whether a matrix code is down.
    bool Down(std::uint8_t code) const { return (matrix_[code >> 3] >> (code & 7)) & 1; }

private:
    void Press(const MatrixKey& key);

    std::deque<std::uint8_t> queue_;
    std::array<std::uint8_t, 8> matrix_{};  // per column, the rows down
    bool held_ = false;
    std::uint64_t heldUntil_ = 0;      // release at
    std::uint64_t releasedAt_ = 0;
    std::optional<std::uint64_t> askedSince_;  // the streak of asking began
    std::uint64_t lastAsked_ = 0;
};

}  // namespace korpel::emulation
