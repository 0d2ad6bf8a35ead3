#include "debugging/run_request.h"
#include "emulation/keyboard.h"
#include "emulation/unpack.h"
#include "graphics/memory_picture.h"
#include "graphics/png_file.h"
#include "listing/run_options.h"
#include "mcp/tools.h"
#include "text/address_text.h"

namespace korpel::mcp {

namespace {

std::string WhyNotRun(Workspace& workspace) {
    const std::optional<std::string> refused = listing::RunRefusal(workspace.Image(), workspace.Options());
    return refused ? workspace.Image().FileName + ": " + *refused : std::string();
}

}  // namespace

ToolResult RunProgramTool(Workspace& workspace, const ToolArgs& args) {
    if (const std::string refused = WhyNotRun(workspace); !refused.empty()) return ToolResult::Fault(refused);
    debugging::RunRequest request;
    std::string fault;
    if (args.Has("entry")) {
        const std::optional<std::uint16_t> entry = workspace.AddressOf(args.Text("entry"), fault);
        if (!entry) return ToolResult::Fault(fault);
        request.entry = entry;
    }
    if (args.Has("stop_at")) {
        const std::optional<std::uint16_t> stop = workspace.AddressOf(args.Text("stop_at"), fault);
        if (!stop) return ToolResult::Fault(fault);
        request.stopAt.push_back(*stop);
    }
    if (args.Has("cycles")) request.cycles = static_cast<std::uint64_t>(*args.Number("cycles"));
    if (args.Has("keys") && !emulation::ReadKeys(args.Text("keys"), request.keys, fault))
        return ToolResult::Fault("keys: " + fault);
    const std::optional<std::string> report = debugging::RunReportOf(workspace.Image(), request, fault);
    return report ? ToolResult::Text(*report) : ToolResult::Fault(fault);
}

ToolResult UnpackTool(Workspace& workspace, const ToolArgs&) {
    std::string refused = WhyNotRun(workspace);
    if (refused.empty())
        if (const std::optional<std::string> why = listing::UnpackRefusal(workspace.Image()))
            refused = workspace.Image().FileName + ": " + *why;
    if (!refused.empty()) return ToolResult::Fault(refused);
    const program::ProgramImage& image = workspace.Image();
    const emulation::UnpackResult result =
        emulation::Unpack(static_cast<std::uint16_t>(image.LoadAddress), *image.Body, {});
    if (!result.unpacked) return ToolResult::Fault(image.FileName + ": " + result.error);
    workspace.TakeUnpacked(result);
    // The header line without its "; ".
    return ToolResult::Text(result.HeaderLine().substr(2) + "; the unpacked program is the open one now.\n" +
                            Summary(workspace));
}

ToolResult PictureTool(Workspace& workspace, const ToolArgs& args) {
    const std::optional<graphics::PictureMode> mode = graphics::PictureModeNamed(args.Text("mode"));
    std::string fault;
    const std::optional<std::uint16_t> from = workspace.AddressOf(args.Text("from"), fault);
    if (!from) return ToolResult::Fault(fault);
    if (!graphics::HasItems(*mode) && (args.Has("count") || args.Has("columns")))
        return ToolResult::Fault("count and columns do not apply to the mode " + args.Text("mode") +
                                 ": it draws one picture");
    const program::ProgramImage& image = workspace.Image();
    const graphics::MemoryView memory{image.LoadAddress, *image.Body};
    std::optional<int> count, columns;
    if (args.Has("count")) count = static_cast<int>(*args.Number("count"));
    if (args.Has("columns")) columns = static_cast<int>(*args.Number("columns"));
    const graphics::PictureRequest request =
        graphics::RequestWithDefaults(*mode, *from, count, columns, memory, workspace.Options().Machine);
    if (const std::string problem = graphics::RequestProblem(request); !problem.empty())
        return ToolResult::Fault(image.FileName + ": " + problem);
    std::string png;
    if (!graphics::EncodePng(graphics::DrawPicture(memory, request), 2, png, fault))
        return ToolResult::Fault(image.FileName + ": " + fault);
    ToolResult result;
    result.AddImage(png);
    std::string caption = std::string(graphics::PictureModeName(*mode)) + " from " + text::FormatAddress(*from);
    if (graphics::HasItems(*mode))
        caption += ", " + std::to_string(request.count) + " in rows of " + std::to_string(request.columns);
    caption += ", each pixel 2 x 2.";
    for (const std::string& warning : graphics::OutsideWarnings(memory, request)) caption += "\nwarning: " + warning;
    result.AddText(caption);
    return result;
}

}  // namespace korpel::mcp
