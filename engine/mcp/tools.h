#pragma once

#include "mcp/tool_table.h"

namespace korpel::mcp {

// The tools, each on the open program of `workspace` with its arguments
// checked against its table (tools.cpp).

// Reading: tools_reading.cpp.
ToolResult OpenTool(Workspace& workspace, const ToolArgs& args);
ToolResult ListingTool(Workspace& workspace, const ToolArgs& args);
ToolResult ItemTool(Workspace& workspace, const ToolArgs& args);
ToolResult ReferencesTool(Workspace& workspace, const ToolArgs& args);
ToolResult LabelsTool(Workspace& workspace, const ToolArgs& args);

// Editing and saving: tools_editing.cpp.
ToolResult RenameTool(Workspace& workspace, const ToolArgs& args);
ToolResult CommentTool(Workspace& workspace, const ToolArgs& args);
ToolResult NoteTool(Workspace& workspace, const ToolArgs& args);
ToolResult MarkTool(Workspace& workspace, const ToolArgs& args);
ToolResult UndoTool(Workspace& workspace, const ToolArgs& args);
ToolResult RedoTool(Workspace& workspace, const ToolArgs& args);
ToolResult SaveProjectTool(Workspace& workspace, const ToolArgs& args);
ToolResult ExportSourceTool(Workspace& workspace, const ToolArgs& args);

// Running and drawing: tools_running.cpp.
ToolResult RunProgramTool(Workspace& workspace, const ToolArgs& args);
ToolResult UnpackTool(Workspace& workspace, const ToolArgs& args);
ToolResult PictureTool(Workspace& workspace, const ToolArgs& args);

// What the open program is: its name, load range, entry, what the
// analysis found; for open and unpack.
std::string Summary(Workspace& workspace);

// The listing's line for the item at `address`, as a line of text with its
// address ("$080F  LDA L_082D,X"), or empty.
std::string LineText(Workspace& workspace, std::uint16_t address);
std::string LineText(const listing::ItemLine& line);

// The mark kinds by their project keywords, and "entry" and "undefine".
std::vector<std::string> MarkChoices();

}  // namespace korpel::mcp
