#include "mcp/tool_table.h"

#include <nettle/base64.h>

#include <algorithm>
#include <new>

#include "mcp/tools.h"

namespace korpel::mcp {

using nlohmann::json;

namespace {

// The values of each choice, from the tables that define them.
std::vector<std::string> ArgChoices(const Arg& arg) { return arg.choices ? arg.choices() : std::vector<std::string>{}; }

std::string JoinedChoices(const std::vector<std::string>& choices) {
    std::string out;
    for (const std::string& c : choices) out += (out.empty() ? "" : ", ") + c;
    return out;
}

json ArgSchema(const Arg& arg) {
    json schema = {{"description", arg.description}};
    switch (arg.type) {
        case ArgType::Number:
            schema["type"] = "integer";
            schema["minimum"] = arg.least;
            schema["maximum"] = arg.most;
            break;
        case ArgType::Choice:
            schema["type"] = "string";
            schema["enum"] = ArgChoices(arg);
            break;
        case ArgType::Text:
        case ArgType::Address:
        case ArgType::Range:
            schema["type"] = "string";
            break;
    }
    return schema;
}

json InputSchema(const Tool& tool) {
    json properties = json::object();
    json required = json::array();
    for (const Arg& arg : tool.args) {
        properties[arg.name] = ArgSchema(arg);
        if (arg.required) required.push_back(arg.name);
    }
    json schema = {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    if (!required.empty()) schema["required"] = std::move(required);
    return schema;
}

// What is wrong with `arguments` for `tool`, in a sentence, or empty.
std::string ArgumentFault(const Tool& tool, const json& arguments) {
    for (const auto& [name, value] : arguments.items()) {
        const Arg* arg = nullptr;
        for (const Arg& a : tool.args)
            if (name == a.name) arg = &a;
        if (!arg) {
            std::string takes;
            for (const Arg& a : tool.args) takes += (takes.empty() ? "" : ", ") + std::string(a.name);
            return std::string(tool.name) + " takes no argument \"" + name + "\"" +
                   (takes.empty() ? ": it takes none" : "; it takes " + takes);
        }
        const std::string quoted = "the argument " + std::string(arg->name) + " of " + tool.name;
        if (arg->type == ArgType::Number) {
            if (!value.is_number_integer()) return quoted + " is a whole number";
            const long long n = value.is_number_unsigned() && value.get<unsigned long long>() > 1ull << 62
                                    ? arg->most + 1
                                    : value.get<long long>();
            if (n < arg->least || n > arg->most)
                return quoted + " is a number from " + std::to_string(arg->least) + " to " + std::to_string(arg->most);
            continue;
        }
        if (!value.is_string()) return quoted + " is a string";
        if (arg->type == ArgType::Choice) {
            const std::vector<std::string> choices = ArgChoices(*arg);
            if (std::find(choices.begin(), choices.end(), value.get<std::string>()) == choices.end())
                return quoted + " is one of " + JoinedChoices(choices) + ", not \"" + value.get<std::string>() + "\"";
        }
    }
    for (const Arg& arg : tool.args)
        if (arg.required && !arguments.contains(arg.name))
            return std::string(tool.name) + " needs the argument " + arg.name + " (" + arg.description + ")";
    return {};
}

}  // namespace

ToolResult ToolResult::Text(std::string text) {
    ToolResult result;
    result.AddText(std::move(text));
    return result;
}

ToolResult ToolResult::Fault(std::string sentence) {
    ToolResult result = Text(std::move(sentence));
    result.isError = true;
    return result;
}

ToolResult& ToolResult::AddText(std::string text) {
    content.push_back({{"type", "text"}, {"text", std::move(text)}});
    return *this;
}

ToolResult& ToolResult::AddImage(const std::string& png) {
    std::string data(BASE64_ENCODE_RAW_LENGTH(png.size()), '\0');
    base64_encode_raw(data.data(), png.size(), reinterpret_cast<const std::uint8_t*>(png.data()));
    content.push_back({{"type", "image"}, {"data", std::move(data)}, {"mimeType", "image/png"}});
    return *this;
}

json ToolResult::Json() const { return {{"content", content}, {"isError", isError}}; }

const Tool* FindTool(std::string_view name) {
    for (const Tool& tool : Tools())
        if (name == tool.name) return &tool;
    return nullptr;
}

json ToolList() {
    json tools = json::array();
    for (const Tool& tool : Tools()) {
        json annotations = {{"title", tool.title}, {"readOnlyHint", tool.readOnly}, {"openWorldHint", false}};
        if (!tool.readOnly) annotations["destructiveHint"] = false;
        tools.push_back({{"name", tool.name},
                         {"title", tool.title},
                         {"description", tool.description},
                         {"inputSchema", InputSchema(tool)},
                         {"annotations", std::move(annotations)}});
    }
    return tools;
}

ToolResult RunTool(const Tool& tool, const json& arguments, Workspace& workspace) {
    if (const std::string fault = ArgumentFault(tool, arguments); !fault.empty()) return ToolResult::Fault(fault);
    if (tool.needsProgram && !workspace.Loaded())
        return ToolResult::Fault(std::string(tool.name) + " works on the open program, and none is open: call open first");
    try {
        return tool.run(workspace, ToolArgs(arguments));
    } catch (const std::bad_alloc&) {
        return ToolResult::Fault(std::string(tool.name) + " ran out of memory");
    } catch (const std::exception& e) {
        return ToolResult::Fault(std::string(tool.name) + " failed: " + e.what());
    }
}

}  // namespace korpel::mcp
