// korpel-mcp's protocol: JSON-RPC 2.0 framing and errors (the codes of
// JSON-RPC 2.0, section 5.1), the MCP lifecycle and version negotiation
// (MCP 2025-11-25, "Lifecycle"), tools/call's
// protocol errors against its tool errors.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "mcp/json_rpc.h"
#include "mcp/mcp_server.h"
#include "mcp/message_reader.h"
#include "temp_dir.h"

namespace korpel::mcp {
namespace {

using nlohmann::json;

struct Session {
    Workspace workspace;
    Server server{workspace, "test"};

    // The reply to `line`, parsed; null when there is none.
    json Send(const std::string& line) {
        const std::optional<std::string> reply = HandleLine(line, server);
        if (!reply) return nullptr;
        EXPECT_EQ(reply->find('\n'), std::string::npos) << *reply;
        return json::parse(*reply);
    }
    json Initialize(const std::string& version = "2025-11-25") {
        return Send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")" + version +
                    R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})");
    }
};

TEST(McpProtocol, MalformedMessagesGetTheSpecificationsErrors) {
    Session session;
    struct Case {
        const char* line;
        int code;
        json id;
    };
    const Case kCases[] = {
        {"{not json", -32700, nullptr},
        {"\"a string\"", -32600, nullptr},
        {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", -32600, nullptr},  // no batches in MCP
        {R"({"jsonrpc":"1.0","id":2,"method":"ping"})", -32600, 2},
        {R"({"id":3,"method":"ping"})", -32600, 3},
        {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", -32600, nullptr},
        {R"({"jsonrpc":"2.0","id":{"x":1},"method":"ping"})", -32600, nullptr},
        {R"({"jsonrpc":"2.0","id":4,"method":7})", -32600, 4},
        {R"({"jsonrpc":"2.0","id":"five"})", -32600, "five"},
        {R"({"jsonrpc":"2.0","id":6,"method":"ping","params":[1]})", -32602, 6},
        {R"({"jsonrpc":"2.0","id":7,"method":"resources/list"})", -32601, 7},
        {"{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"p\xFFng\"}", -32700, nullptr},  // no UTF-8
    };
    ASSERT_EQ(session.Initialize().at("result").at("protocolVersion"), "2025-11-25");
    for (const Case& c : kCases) {
        const json reply = session.Send(c.line);
        ASSERT_TRUE(reply.is_object()) << c.line;
        EXPECT_EQ(reply.at("jsonrpc"), "2.0") << c.line;
        EXPECT_EQ(reply.at("id"), c.id) << c.line;
        EXPECT_EQ(reply.at("error").at("code"), c.code) << c.line;
        EXPECT_FALSE(reply.contains("result")) << c.line;
    }
    // Notifications, responses and blank lines are never answered, whatever they hold.
    for (const char* quiet : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                              R"({"jsonrpc":"2.0","method":"no/such/thing","params":[1]})",
                              R"({"jsonrpc":"2.0","id":9,"result":{}})", "", "  \r"})
        EXPECT_TRUE(session.Send(quiet).is_null()) << quiet;
    EXPECT_EQ(session.Send(R"({"jsonrpc":"2.0","id":"p","method":"ping"})"),
              json::parse(R"({"jsonrpc":"2.0","id":"p","result":{}})"));
}

TEST(McpProtocol, InitializeNegotiatesTheVersionFirst) {
    Session session;
    // Only ping before initialize.
    EXPECT_EQ(session.Send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})").at("result"), json::object());
    EXPECT_EQ(session.Send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})").at("error").at("code"), -32600);
    EXPECT_EQ(session.Send(R"({"jsonrpc":"2.0","id":3,"method":"initialize","params":{}})").at("error").at("code"),
              -32602);
    // A version the server speaks is answered with itself, another with the newest it speaks.
    EXPECT_EQ(NegotiatedVersion("2025-06-18"), "2025-06-18");
    EXPECT_EQ(NegotiatedVersion("2024-11-05"), "2024-11-05");
    EXPECT_EQ(NegotiatedVersion("1999-01-01"), "2025-11-25");
    const json reply = session.Initialize("2099-12-31");
    EXPECT_EQ(reply.at("result").at("protocolVersion"), "2025-11-25");
    EXPECT_EQ(reply.at("result").at("serverInfo").at("name"), "korpel-mcp");
    EXPECT_TRUE(reply.at("result").at("capabilities").contains("tools"));
    EXPECT_EQ(session.Initialize().at("error").at("code"), -32600);  // once only
    EXPECT_TRUE(session.Send(R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})").at("result").at("tools").is_array());
}

TEST(McpProtocol, AToolsFaultIsAResultAndAMalformedCallAnError) {
    Session session;
    session.Initialize();
    auto call = [&](const std::string& params) {
        return session.Send(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":)" + params + "}");
    };
    // Malformed requests and unknown tools are protocol errors.
    for (const char* params : {R"({})", R"({"name":3})", R"({"name":"nope"})", R"({"name":"open","arguments":[1]})"})
        EXPECT_EQ(call(params).at("error").at("code"), -32602) << params;
    // The tool's own faults are results with isError and a sentence.
    const json result = call(R"({"name":"open","arguments":{"path":"/nonexistent/x.prg"}})").at("result");
    EXPECT_TRUE(result.at("isError").get<bool>());
    EXPECT_EQ(result.at("content").at(0).at("type"), "text");
    EXPECT_NE(result.at("content").at(0).at("text").get<std::string>().find("/nonexistent/x.prg"), std::string::npos);
    const json bigNumber = call(R"({"name":"open","arguments":{"path":"x","bank":18446744073709551615}})").at("result");
    EXPECT_TRUE(bigNumber.at("isError").get<bool>());
}

TEST(McpProtocol, ReadsOneMessageALineAndSkipsOneTooLong) {
    test::TempDir dir;
    const std::string big(kLongestMessage + 10, ' ');
    const std::string nul("nul\0inside", 10);
    const std::string text = "first\r\n\nsecond\n" + nul + "\n" + big + "\nlast";
    dir.Write("in", test::Bytes(text.begin(), text.end()));
    std::FILE* in = std::fopen(dir.File("in").c_str(), "r");
    ASSERT_TRUE(in);
    MessageReader reader(in);
    std::string message;
    using Got = MessageReader::Got;
    EXPECT_EQ(reader.Next(message), Got::Message);
    EXPECT_EQ(message, "first");
    EXPECT_EQ(reader.Next(message), Got::Message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(reader.Next(message), Got::Message);
    EXPECT_EQ(message, "second");
    EXPECT_EQ(reader.Next(message), Got::Message);  // the NUL ends neither the line nor the next one
    EXPECT_EQ(message, nul);
    EXPECT_EQ(reader.Next(message), Got::TooLong);
    EXPECT_EQ(reader.Next(message), Got::Message);
    EXPECT_EQ(message, "last");
    EXPECT_EQ(reader.Next(message), Got::End);
    std::fclose(in);
    EXPECT_EQ(json::parse(TooLongReply()).at("error").at("code"), -32600);
}

}  // namespace
}  // namespace korpel::mcp
