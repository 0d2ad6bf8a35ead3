#pragma once

#include <span>
#include <string>
#include <string_view>

#include "mcp/json_rpc.h"
#include "mcp/tool_table.h"
#include "mcp/workspace.h"

namespace korpel::mcp {

// The protocol versions the server speaks, the newest first.
inline constexpr std::string_view kProtocolVersions[] = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};

// The version a client asking for `requested` gets: the same one where the
// server speaks it, else the newest it speaks (the client then decides
// whether to go on).
std::string_view NegotiatedVersion(std::string_view requested);

// korpel-mcp's side of the Model Context Protocol: the lifecycle
// (initialize, the initialized notification, ping), tools/list and
// tools/call over the one open program in `workspace`.
class Server final : public RpcHandler {
public:
    Server(Workspace& workspace, std::string version) : workspace_(workspace), version_(std::move(version)) {}

    nlohmann::json Request(const std::string& method, const nlohmann::json& params) override;
    void Notification(const std::string& method, const nlohmann::json& params) override;

    const std::string& ProtocolVersion() const { return protocol_; }

private:
    nlohmann::json Initialize(const nlohmann::json& params);
    nlohmann::json CallTool(const nlohmann::json& params);

    Workspace& workspace_;
    std::string version_;
    std::string protocol_;  // empty until initialized
};

}  // namespace korpel::mcp
