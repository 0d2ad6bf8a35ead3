#include "mcp/json_rpc.h"

namespace korpel::mcp {

using nlohmann::json;

namespace {

json ErrorResponse(const json& id, int code, const std::string& message, const json& data = nullptr) {
    json error = {{"code", code}, {"message", message}};
    if (!data.is_null()) error["data"] = data;
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(error)}};
}

bool Blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

std::string OneLineJson(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::optional<std::string> HandleLine(std::string_view line, RpcHandler& handler) {
    if (Blank(line)) return std::nullopt;
    json message;
    try {
        message = json::parse(line.begin(), line.end());
    } catch (const json::parse_error&) {
        return OneLineJson(ErrorResponse(nullptr, kParseError, "Parse error"));
    }
    if (!message.is_object())
        return OneLineJson(ErrorResponse(nullptr, kInvalidRequest, "Invalid Request: a message is one JSON object"));
    const auto id = message.find("id");
    const bool hasId = id != message.end();
    // An id the request may be answered under: a string or a number (the
    // protocol allows no null).
    const bool goodId = hasId && (id->is_string() || id->is_number_integer());
    const json answerId = goodId ? *id : json(nullptr);
    const auto method = message.find("method");
    if (method == message.end()) {
        // A response to a request of ours; the server sends none, so it is dropped.
        if (hasId && (message.contains("result") || message.contains("error"))) return std::nullopt;
        return OneLineJson(ErrorResponse(answerId, kInvalidRequest, "Invalid Request: no method"));
    }
    const auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0" || !method->is_string() || (hasId && !goodId))
        return OneLineJson(ErrorResponse(answerId, kInvalidRequest, "Invalid Request: not a JSON-RPC 2.0 request"));
    const auto found = message.find("params");
    const json params = found == message.end() ? json::object() : *found;
    if (!params.is_object()) {
        if (!hasId) return std::nullopt;
        return OneLineJson(ErrorResponse(answerId, kInvalidParams, "Invalid params: params is an object"));
    }
    const std::string name = *method;
    if (!hasId) {
        try {
            handler.Notification(name, params);
        } catch (const std::exception&) {
            // A notification is never answered.
        }
        return std::nullopt;
    }
    try {
        json result = handler.Request(name, params);
        return OneLineJson({{"jsonrpc", "2.0"}, {"id", answerId}, {"result", std::move(result)}});
    } catch (const RpcFailure& failure) {
        return OneLineJson(ErrorResponse(answerId, failure.Code(), failure.what(), failure.Data()));
    } catch (const std::exception& e) {
        return OneLineJson(ErrorResponse(answerId, kInternalError, std::string("Internal error: ") + e.what()));
    }
}

}  // namespace korpel::mcp
