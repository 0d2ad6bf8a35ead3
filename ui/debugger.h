#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "component.h"
#include "debug_panels.h"
#include "debugging/debug_session.h"
#include "menu.h"

class QSplitter;
class QTimer;
class QWidget;

namespace korpel::ui {

class TForm1;

// The Run menu: the listed program run on the C64 model under control
// (start, continue, pause, stop, the three steps, run to the cursor),
// breakpoints in the listing's margin and watched memory, both kept in the
// project; the title and status bar say where it stands; the listing
// follows the PC. The View menu's Registers, Memory, Stack and Screen
// panels show the machine. The machine runs in slices from the event
// loop, so the window never freezes.
class Debugger : public classlib::TComponent {
public:
    // The listing's margin marker of a breakpoint.
    static constexpr int kBreakpointMarker = 21;

    explicit Debugger(TForm1& form);
    ~Debugger() override;

    classlib::TMenuItem* Run1;
    classlib::TMenuItem* Continue1;
    classlib::TMenuItem* Pause1;
    classlib::TMenuItem* Stop1;
    classlib::TMenuItem* StepInto1;
    classlib::TMenuItem* StepOver1;
    classlib::TMenuItem* StepOut1;
    classlib::TMenuItem* RunToCursor1;
    classlib::TMenuItem* ToggleBreakpoint1;
    classlib::TMenuItem* WatchMemory1;
    classlib::TMenuItem* RealSpeed1;
    classlib::TMenuItem* RegistersView1;
    classlib::TMenuItem* MemoryView1;
    classlib::TMenuItem* StackView1;
    classlib::TMenuItem* ScreenView1;

    // The live session, or null.
    debugging::DebugSession* Session() { return live_ ? session_.get() : nullptr; }
    bool Running() const { return live_ && session_->CurrentGoal() != debugging::Goal::None; }
    // What the title says in front of the program's name while a session
    // is live: "[running] ", "[stopped at $081F] "; empty otherwise.
    std::string TitleState() const;
    // The listing line the PC is on, or -1.
    std::int64_t PcLine() const { return pcLine_; }

    RegistersPanel& Registers() { return *registers_; }
    MemoryPanel& Memory() { return *memory_; }
    StackPanel& Stack() { return *stack_; }
    ScreenPanel& Screen() { return *screen_; }

    // Another program is listed (opened, reloaded, unpacked): the run of
    // the last one ends; the breakpoints are the new project's.
    void ProgramLoaded();

    void ContinueClick();
    void PauseClick();
    void StopClick();
    void StepIntoClick();
    void StepOverClick();
    void StepOutClick();
    void RunToCursorClick();
    void ToggleBreakpointClick();
    void WatchMemoryClick();
    void RealSpeedClick();
    void PanelClick(classlib::TMenuItem* item);

private:
    bool StartIfNeeded();
    void Begin(debugging::Goal goal, std::uint16_t target = 0);
    void Slice();
    void Stopped(const debugging::SessionStop& stop);
    void End();
    void ListingChanged();
    void ShowPc();
    void ShowBreakpoints();
    void RefreshPanels();
    void UpdateCommands();
    void UpdateTitle();
    void LayOutPanels();
    std::optional<std::uint16_t> CursorAddress(bool& inData) const;
    std::string NameOf(std::uint16_t address) const;
    std::optional<std::uint16_t> AddressOf(std::string_view name) const;
    std::vector<std::uint16_t> Breakpoints() const;
    std::vector<text::AddressRange> Watches() const;

    TForm1& form_;
    std::unique_ptr<debugging::DebugSession> session_;
    bool live_ = false;
    // Where the program the session runs lies, for the program map.
    int programLoad_ = 0;
    std::int64_t programLength_ = 0;
    std::optional<debugging::SessionStop> lastStop_;
    std::unique_ptr<QTimer> timer_;
    std::int64_t pcLine_ = -1;
    std::unordered_map<std::uint16_t, std::string> names_;  // the listing's labels by address
    std::uint64_t lastRefresh_ = 0;                          // ms of the last panel refresh while running
    DebugContext context_;
    QWidget* panels_;
    QSplitter* splitter_;
    RegistersPanel* registers_;
    MemoryPanel* memory_;
    StackPanel* stack_;
    ScreenPanel* screen_;
};

}  // namespace korpel::ui
