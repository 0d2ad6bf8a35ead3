#include "mcp/message_reader.h"

#include "mcp/json_rpc.h"

namespace korpel::mcp {

MessageReader::Got MessageReader::Next(std::string& message) {
    message.clear();
    bool tooLong = false, any = false;
    char block[64 * 1024];
    while (std::fgets(block, sizeof block, stream_)) {
        any = true;
        std::string_view piece(block);
        const bool ends = !piece.empty() && piece.back() == '\n';
        if (ends) piece.remove_suffix(1);
        if (!tooLong && message.size() + piece.size() > kLongestMessage) {
            tooLong = true;
            message.clear();
            message.shrink_to_fit();
        }
        if (!tooLong) message.append(piece);
        if (ends) break;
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
