#include "c64/comment_source.h"

#include <algorithm>
#include <cstring>

namespace korpel::c64 {

void CommentText::Append(std::string_view text) {
    const std::size_t n = std::min(text.size(), kMaxCommentLength - length_);
    std::memcpy(chars_ + length_, text.data(), n);
    length_ += n;
    chars_[length_] = '\0';
}

}  // namespace korpel::c64
