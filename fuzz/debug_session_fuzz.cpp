// Any program under the debugger: breakpoints, watches and the kinds of
// step taken from the input, a trace log with the analysed listing's names,
// and the panels' views of the machine after each stop. Every stop has a
// cause, a run ends within its budget, every log line starts with its
// address. Input: a flag byte (bits 0-2: the goals' order), the entry (2
// bytes), then a program file (load address, body); the body's first bytes
// also name breakpoints, a watched range and a Memory panel expression.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/analysed_program.h"
#include "debugging/debug_session.h"
#include "debugging/machine_views.h"
#include "debugging/screen_view.h"
#include "debugging/trace_log.h"
#include "graphics/screen_glyphs.h"
#include "program/program_image.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korpel;
    if (size < 5) return 0;
    const std::uint16_t entry = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    korpel::program::ProgramImage image;
    image.FileName = "fuzz.prg";
    image.LoadAddress = data[3] | data[4] << 8;
    image.Body = std::vector<std::uint8_t>(data + 5, data + size);
    const std::vector<std::uint8_t>& body = *image.Body;
    auto word = [&](std::size_t i) {
        return static_cast<std::uint16_t>(i + 1 < body.size() ? body[i] | body[i + 1] << 8 : entry + i);
    };

    static debugging::DebugSession* session = new debugging::DebugSession({.markExecuted = true});
    for (const std::uint16_t b : std::vector<std::uint16_t>(session->Breakpoints())) session->SetBreakpoint(b, false);
    for (std::size_t i = 0; i < 3; ++i) session->SetBreakpoint(word(2 * i), true);
    const std::uint16_t first = word(6), last = word(8);
    session->SetWatches({{std::min(first, last), std::max(first, last)}});
    std::string error;
    if (!session->Start(image, entry, {}, error)) return 0;

    const analysis::AnalysedProgram names = analysis::Analyse(body, image.LoadAddress, analysis::AnalysisOptions{});
    bool linesOk = true;
    debugging::TraceLog log(names, [&](std::string_view text) {
        for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            if (text.size() - at < 6) return linesOk = false, false;
            for (int i = 0; i < 4; ++i) linesOk = linesOk && IsHex(text[at + i]);
            if (text.find('\n', at) == std::string_view::npos) return linesOk = false, false;
        }
        return true;
    });
    log.Attach(*session);

    const debugging::Goal kGoals[] = {debugging::Goal::StepInto, debugging::Goal::StepOver, debugging::Goal::Continue,
                                      debugging::Goal::StepOut, debugging::Goal::RunTo};
    for (int n = 0; n < 8 && session->CanRun(); ++n) {
        const debugging::Goal goal = kGoals[(data[0] + n) % 5];
        session->Go(goal, word(10));
        const std::uint64_t before = session->Machine().Cycles();
        const debugging::SessionStop stop = session->Run(20'000, std::chrono::milliseconds(200));
        Check(session->Machine().Cycles() < before + 20'000 + 64);
        Check(!debugging::StopText(stop).empty());
        Check(stop.cause == debugging::StopCause::Slice || session->CurrentGoal() == debugging::Goal::None);
        for (unsigned a = 0; a < 0x10000; a += 0x101) session->Changed(static_cast<std::uint16_t>(a));
        Check(!debugging::BankingText(session->Machine()).empty());
        for (const debugging::StackEntry& e : debugging::ReadStack(session->Machine())) Check(e.address >= 0x100);
        const debugging::ScreenView screen = debugging::ReadScreen(session->Machine());
        for (const std::uint8_t code : screen.codes) graphics::ScreenGlyphOf(code, screen.lowerCase);
    }
    session->SetInstructionHook(nullptr, nullptr);
    Check(log.Finish() || !linesOk);
    Check(linesOk);

    // The body's first bytes as an expression of the Memory panel.
    const std::string_view text(reinterpret_cast<const char*>(body.data()), std::min<std::size_t>(body.size(), 48));
    const debugging::NameLookup lookup = [&](std::string_view name) -> std::optional<std::uint16_t> {
        for (const analysis::Label& label : names.labels)
            if (label.name == name) return label.address;
        return std::nullopt;
    };
    std::string why;
    if (!debugging::EvaluateAddress(text, session->Machine(), lookup, why)) Check(!why.empty());
    return 0;
}
