#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace korpel::c64 {

// Room for the longest comment: a 63-character register name and " (mirror)".
inline constexpr std::size_t kMaxCommentLength = 72;

// The comment for one operand, in a fixed buffer so that a listing makes no
// allocation per instruction.
class CommentText {
public:
    void Clear() { length_ = 0; }
    // Appends as much of `text` as fits.
    void Append(std::string_view text);
    std::string_view View() const { return {chars_, length_}; }
    bool Empty() const { return length_ == 0; }

private:
    char chars_[kMaxCommentLength + 1] = {};
    std::size_t length_ = 0;
};

// Fills `out` with the comment for a 16-bit operand value, or leaves it empty
// when the address has none. An empty CommentSource means "no comments".
using CommentSource = std::function<void(int address, CommentText& out)>;

}  // namespace korpel::c64
