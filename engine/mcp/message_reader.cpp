#include "mcp/message_reader.h"

#include "mcp/json_rpc.h"

namespace korpel::mcp {

MessageReader::Got MessageReader::Next(std::string& message) {
    message.clear();
    bool tooLong = false, any = false;
    // Byte by byte, so that a NUL in a line stays in it (and the line is no
    // JSON) instead of ending it early.
    int c;
    while ((c = getc_unlocked(stream_)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (tooLong) continue;
        if (message.size() == kLongestMessage) {
            tooLong = true;
            message.clear();
            message.shrink_to_fit();
            continue;
        }
        message.push_back(static_cast<char>(c));
    }
    if (!any) return Got::End;
    if (tooLong) return Got::TooLong;
    if (!message.empty() && message.back() == '\r') message.pop_back();
    return Got::Message;
}

std::string TooLongReply() {
    return OneLineJson({{"jsonrpc", "2.0"},
                        {"id", nullptr},
                        {"error",
                         {{"code", kInvalidRequest},
                          {"message", "Invalid Request: a message of more than " +
                                          std::to_string(kLongestMessage >> 20) + " MiB is not read"}}}});
}

}  // namespace korpel::mcp
