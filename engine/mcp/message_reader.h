#pragma once

#include <cstdio>
#include <string>

namespace korpel::mcp {

// The longest message taken, in bytes; a longer line is answered with an
// error and skipped, so that no message can take all memory.
inline constexpr std::size_t kLongestMessage = 64u << 20;

// Reads the stdio transport's messages: each line of `stream`, without its
// new line (and a carriage return before it).
class MessageReader {
public:
    explicit MessageReader(std::FILE* stream) : stream_(stream) {}
    enum class Got { Message, TooLong, End };
    // The next line in `message`; End at the end of the stream (a last line
    // without its new line is a message still) or a failed read.
    Got Next(std::string& message);

private:
    std::FILE* stream_;
};

// The error a message over kLongestMessage gets, as one line.
std::string TooLongReply();

}  // namespace korpel::mcp
