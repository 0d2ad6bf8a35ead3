// korpel-mcp: Korpel for programs, a Model Context Protocol server on
// standard input and output (the stdio transport: one JSON-RPC message a
// line). An assistant opens a program, reads its analysed listing, names,
// comments and marks it, runs and draws it, and saves the project and
// source, with the engine and project code the window uses.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ending_signals.h"
#include "mcp/json_rpc.h"
#include "mcp/mcp_server.h"
#include "mcp/message_reader.h"
#include "mcp/tools.h"
#include "mcp/workspace.h"

#ifndef KORPEL_VERSION
#define KORPEL_VERSION "unknown"
#endif

namespace {

constexpr const char* kName = "korpel-mcp";

constexpr const char* kUsage =
    "Usage: korpel-mcp [PROGRAM]\n"
    "Korpel's Model Context Protocol server: JSON-RPC 2.0 messages, one a line,\n"
    "on standard input and output, for an MCP client (an AI assistant) to open,\n"
    "read, annotate, run and draw C64 programs. PROGRAM, when given, is open\n"
    "from the start (a program file, IMAGE:NAME, a .korpel project, ...).\n"
    "Messages about the server go to standard error.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n";

int Print(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: standard output: %s\n", kName, std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korpel;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help") return Print(kUsage);
    if (args.size() == 1 && args[0] == "--version")
        return Print("korpel-mcp (Korpel) " KORPEL_VERSION "\n"
                     "Copyright (C) 2026 the Korpel authors.\n"
                     "Korpel is entirely free of charge: use it, pass it on and help to improve it.\n"
                     "There is NO WARRANTY, to the extent permitted by law.\n");
    if (args.size() > 1 || (args.size() == 1 && !args[0].empty() && args[0][0] == '-' && args[0] != "-")) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kName,
                     args.size() > 1 ? ("extra operand '" + args[1] + "'").c_str()
                                     : ("unrecognized option '" + args[0] + "'").c_str(),
                     kName);
        return 2;
    }
    cli::CleanUpOnSignals();
    // A client that goes away is a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);

    mcp::Workspace workspace;
    if (args.size() == 1) {
        std::string fault;
        std::vector<std::string> warnings;
        if (!workspace.Open(args[0], {}, fault, warnings)) {
            std::fprintf(stderr, "%s: %s\n", kName, fault.c_str());
            return 1;
        }
        for (const std::string& warning : warnings) std::fprintf(stderr, "%s: warning: %s\n", kName, warning.c_str());
    }
    mcp::Server server(workspace, KORPEL_VERSION);
    mcp::MessageReader reader(stdin);
    std::string message;
    while (true) {
        const mcp::MessageReader::Got got = reader.Next(message);
        if (got == mcp::MessageReader::Got::End) break;
        std::optional<std::string> reply;
        if (got == mcp::MessageReader::Got::TooLong)
            reply = mcp::TooLongReply();
        else
            reply = mcp::HandleLine(message, server);
        if (!reply) continue;
        reply->push_back('\n');
        if (std::fwrite(reply->data(), 1, reply->size(), stdout) != reply->size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: standard output: %s\n", kName, std::strerror(errno != 0 ? errno : EIO));
            return 1;
        }
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "%s: standard input: %s\n", kName, std::strerror(errno != 0 ? errno : EIO));
        return 1;
    }
    return 0;
}
