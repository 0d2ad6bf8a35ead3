#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korpel::mcp {

// JSON-RPC 2.0's error codes (its section 5.1).
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;

// A request that fails as JSON-RPC says, thrown by a handler.
class RpcFailure : public std::runtime_error {
public:
    RpcFailure(int code, const std::string& message, nlohmann::json data = nullptr)
        : std::runtime_error(message), code_(code), data_(std::move(data)) {}
    int Code() const { return code_; }
    const nlohmann::json& Data() const { return data_; }

private:
    int code_;
    nlohmann::json data_;
};

// What a server does with the methods it is sent.
class RpcHandler {
public:
    virtual ~RpcHandler() = default;
    // The result of the request `method`; RpcFailure for an error response.
    virtual nlohmann::json Request(const std::string& method, const nlohmann::json& params) = 0;
    // A notification: nothing is answered, whatever comes of it.
    virtual void Notification(const std::string& method, const nlohmann::json& params) = 0;
};

// One message of the stdio transport (a line, without its new line)
// handled: the response to write back as one line (no new line in it), or
// nothing for a notification, a response, or a blank line. A message that is
// no JSON, no JSON-RPC 2.0 request (a batch among them: the protocol has
// none) or names no method the handler knows gets the error
// JSON-RPC 2.0 gives it; nothing a line holds ends the server.
std::optional<std::string> HandleLine(std::string_view line, RpcHandler& handler);

// `value` as one line of JSON: invalid UTF-8 in its strings replaced, never
// a failure.
std::string OneLineJson(const nlohmann::json& value);

}  // namespace korpel::mcp
