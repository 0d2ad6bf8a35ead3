#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp/workspace.h"

namespace korpel::mcp {

// What a tool's call comes to: its content (text, an image) and whether it
// is a fault the caller can mend and try again (isError).
struct ToolResult {
    std::vector<nlohmann::json> content;
    bool isError = false;

    static ToolResult Text(std::string text);
    static ToolResult Fault(std::string sentence);
    ToolResult& AddText(std::string text);
    ToolResult& AddImage(const std::string& png);  // base64 as the protocol carries images
    nlohmann::json Json() const;
};

// How an argument is written.
enum class ArgType {
    Text,     // any string
    Address,  // "$080D", "0x080D", "080D" or a name of the listing
    Range,    // "START-END" of such addresses, or one alone
    Number,   // an integer from `least` to `most`
    Choice,   // one of the strings `choices` gives
};

struct Arg {
    const char* name;
    ArgType type;
    bool required;
    const char* description;
    std::vector<std::string> (*choices)() = nullptr;
    long long least = 0, most = 0;
};

// A tool's arguments once checked against its table: each present one has
// its type.
class ToolArgs {
public:
    explicit ToolArgs(const nlohmann::json& arguments) : arguments_(arguments) {}
    bool Has(const char* name) const { return arguments_.contains(name); }
    std::string Text(const char* name) const { return Has(name) ? arguments_.at(name).get<std::string>() : ""; }
    std::optional<long long> Number(const char* name) const {
        if (!Has(name)) return std::nullopt;
        return arguments_.at(name).get<long long>();
    }

private:
    const nlohmann::json& arguments_;
};

struct Tool {
    const char* name;
    const char* title;
    const char* description;
    std::vector<Arg> args;
    bool readOnly;        // changes nothing: neither the project nor a file
    bool needsProgram;    // refused until open has opened one
    ToolResult (*run)(Workspace& workspace, const ToolArgs& args);
};

// Every tool, in the order tools/list gives them.
std::span<const Tool> Tools();
const Tool* FindTool(std::string_view name);
// tools/list's "tools": each with its input schema from its table.
nlohmann::json ToolList();

// Checks `arguments` against the tool's table and runs it. A wrong argument
// and every failure of the tool, an exception too, is a fault in a sentence.
ToolResult RunTool(const Tool& tool, const nlohmann::json& arguments, Workspace& workspace);

}  // namespace korpel::mcp
