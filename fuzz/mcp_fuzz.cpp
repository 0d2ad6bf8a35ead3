// korpel-mcp's input: the bytes are the stdio transport's stream, framed
// by korpel-mcp's own reader (a message a line) and handled as the server
// handles them on a small program that is open from the start. No crash,
// no hang; every reply is one line of JSON-RPC 2.0 with a result or an
// error. The tools that write files, open other files or run the program
// are left out (a fuzzed path could reach any file, a fuzzed run take its
// whole budget); their checking of arguments is the same table's as the
// others'.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/json_rpc.h"
#include "mcp/mcp_server.h"
#include "mcp/message_reader.h"
#include "mcp/workspace.h"

namespace {

// A BASIC line that SYSes to code printing a text and setting up an IRQ,
// the text, and a sprite's worth of bytes.
// Where it lies: a folder of its own, removed at the end.
char gFolder[] = "/tmp/korpel-mcp-fuzz-XXXXXX";
char gFile[sizeof gFolder + 8];

const char* ProgramPath() {
    static const bool written = [] {
        if (!::mkdtemp(gFolder)) std::abort();
        std::snprintf(gFile, sizeof gFile, "%s/p.prg", gFolder);
        static const unsigned char kProgram[] = {
            0x01, 0x08, 0x0b, 0x08, 0x0a, 0x00, 0x9e, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00, 0xa2, 0x00,
            0xbd, 0x2d, 0x08, 0xf0, 0x06, 0x20, 0xd2, 0xff, 0xe8, 0xd0, 0xf5, 0x78, 0xa9, 0x27, 0x8d, 0x14,
            0x03, 0xa9, 0x08, 0x8d, 0x15, 0x03, 0x58, 0x60, 0xee, 0x20, 0xd0, 0x4c, 0x31, 0xea, 0x48, 0x45,
            0x4c, 0x4c, 0x4f, 0x0d, 0x00, 0x3c, 0x7e, 0xff, 0xff, 0x7e, 0x3c, 0x18, 0x00, 0x81, 0x42, 0x24};
        std::FILE* out = std::fopen(gFile, "wb");
        if (!out || std::fwrite(kProgram, 1, sizeof kProgram, out) != sizeof kProgram || std::fclose(out) != 0)
            std::abort();
        std::atexit([] {
            std::remove(gFile);
            ::rmdir(gFolder);
        });
        return true;
    }();
    (void)written;
    return gFile;
}

bool LeftOut(std::string_view line) {
    const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
    if (!message.is_object() || !message.contains("params") || !message["params"].is_object()) return false;
    const auto name = message["params"].find("name");
    if (name == message["params"].end() || !name->is_string()) return false;
    for (const char* tool : {"open", "save_project", "export_source", "run", "unpack"})
        if (*name == tool) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korpel::mcp::Workspace workspace;
    std::string fault;
    std::vector<std::string> warnings;
    if (!workspace.Open(ProgramPath(), {}, fault, warnings)) std::abort();
    korpel::mcp::Server server(workspace, "fuzz");
    if (size == 0) return 0;
    // Framed as korpel-mcp frames its standard input.
    std::FILE* stream = ::fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!stream) std::abort();
    korpel::mcp::MessageReader reader(stream);
    std::string line;
    using Got = korpel::mcp::MessageReader::Got;
    for (int n = 0; n < 64; ++n) {
        const Got got = reader.Next(line);
        if (got == Got::End) break;
        if (got == Got::TooLong || LeftOut(line)) continue;
        const std::optional<std::string> reply = korpel::mcp::HandleLine(line, server);
        if (!reply) continue;
        if (reply->find('\n') != std::string::npos) std::abort();
        const nlohmann::json answer = nlohmann::json::parse(*reply, nullptr, false);
        if (!answer.is_object() || answer.value("jsonrpc", "") != "2.0") std::abort();
        if (answer.contains("result") == answer.contains("error")) std::abort();
    }
    std::fclose(stream);
    return 0;
}
