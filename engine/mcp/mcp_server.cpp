#include "mcp/mcp_server.h"

namespace korpel::mcp {

using nlohmann::json;

std::string_view NegotiatedVersion(std::string_view requested) {
    for (std::string_view version : kProtocolVersions)
        if (version == requested) return version;
    return kProtocolVersions[0];
}

json Server::Request(const std::string& method, const json& params) {
    if (method == "ping") return json::object();
    if (method == "initialize") return Initialize(params);
    if (protocol_.empty())
        throw RpcFailure(kInvalidRequest, "the server is not initialized: initialize comes first");
    if (method == "tools/list") return {{"tools", ToolList()}};
    if (method == "tools/call") return CallTool(params);
    throw RpcFailure(kMethodNotFound, "Method not found: " + method);
}

void Server::Notification(const std::string&, const json&) {
    // notifications/initialized, notifications/cancelled (every request is
    // answered before the next is read) and the rest ask nothing of it.
}

json Server::Initialize(const json& params) {
    if (!protocol_.empty()) throw RpcFailure(kInvalidRequest, "the server is initialized already");
    const auto requested = params.find("protocolVersion");
    if (requested == params.end() || !requested->is_string())
        throw RpcFailure(kInvalidParams, "Invalid params: initialize needs the protocolVersion the client speaks");
    protocol_ = NegotiatedVersion(requested->get<std::string>());
    return {{"protocolVersion", protocol_},
            {"capabilities", {{"tools", {{"listChanged", false}}}}},
            {"serverInfo", {{"name", "korpel-mcp"}, {"title", "Korpel"}, {"version", version_}}},
            {"instructions",
             "Korpel disassembles Commodore 64 programs. Call open with a program file (or IMAGE:NAME, a .korpel "
             "project, a .sid, .crt or .vsf file) first; the other tools work on the program it opened. Addresses "
             "are written $080D (or 0x080D, 080D) or as a label."}};
}

json Server::CallTool(const json& params) {
    const auto name = params.find("name");
    if (name == params.end() || !name->is_string())
        throw RpcFailure(kInvalidParams, "Invalid params: tools/call needs the name of a tool");
    const Tool* tool = FindTool(name->get<std::string>());
    if (!tool) throw RpcFailure(kInvalidParams, "Unknown tool: " + name->get<std::string>());
    const auto found = params.find("arguments");
    const json arguments = found == params.end() || found->is_null() ? json::object() : *found;
    if (!arguments.is_object()) throw RpcFailure(kInvalidParams, "Invalid params: the arguments are an object");
    return RunTool(*tool, arguments, workspace_).Json();
}

}  // namespace korpel::mcp
