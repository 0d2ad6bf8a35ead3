/*
 * Runs a C64 program under the debugger from the main window and shows its state in the listing,
 * the panels, the title and the program map. A run command goes through Begin, which starts a
 * session if none can run and gives it a goal. Slice then runs the machine in short stretches on
 * the window's own thread, and timer_ calls it again until something other than the slice limit
 * stops it. Real stops end in Stopped, which redraws everything that depends on the machine.
 * Breakpoints and watches are kept in the workbench's project, and a session is handed them at its
 * start and at each change. live_ tells whether session_ may be used, so it is set after the
 * session exists and cleared before it goes.
 */
#include "debugger.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

#include "event_dispatch.h"
#include "exceptions.h"
#include "graphics_view.h"
#include "input_query.h"
#include "listing/run_options.h"
#include "listing_navigation.h"
#include "main_window.h"
#include "program_map_strip.h"
#include "rich_edit.h"
#include "text/address_text.h"
#include "text/hex_text.h"
#include "workbench.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;
using debugging::Goal;
using debugging::StopCause;

// The view's markers: the PC's line, in its own colour, and the breakpoints
// in the margin.
// The arrow is drawn over a breakpoint's dot (the higher number on top).
constexpr int kPcMarker = 20, kBreakMarker = Debugger::kBreakpointMarker, kPcArrow = 22;
// The margin for the breakpoint dots and the PC arrow. Its width is 0 while there is nothing to
// show in it.
constexpr int kMargin = 1;
constexpr int kMarginWidth = 14;

// A slice runs at most this long before the window gets its events again.
constexpr std::chrono::milliseconds kSliceTime{12};
// One PAL frame: 312 lines of 63 cycles, run once every 20 ms at Real Speed.
constexpr std::uint64_t kFrameCycles = 312 * 63;
// 312 * 63 is 19656 cycles, so 50 ticks a second run at most 982,800 cycles.
constexpr int kFrameMs = 20;
// How often the panels follow a running machine.
constexpr qint64 kRefreshMs = 100;

// A prefix: the panel's object name completes the key, so renaming a panel object loses its saved
// visibility.
const QString kPanelKey = QStringLiteral("debugger/panels/");
const QString kSplitKey = QStringLiteral("debugger/split");
const QString kRealSpeedKey = QStringLiteral("debugger/realSpeed");

// Made anew for each use. QSettings cannot be copied, so it has to be returned straight from the
// constructor call.
QSettings Settings() { return QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")); }

// A null handler leaves OnClick unset. The "-" separators want that, and the View items get their
// own OnClick later in the constructor.
classlib::TMenuItem* NewItem(Debugger* owner, classlib::TMenuItem* parent, const char* caption,
                             void (Debugger::*handler)(), const QKeySequence& key = {}) {
    auto* item = new classlib::TMenuItem(owner);
    item->SetCaption(caption);
    if (handler) item->OnClick = [owner, handler](classlib::TObject*) { (owner->*handler)(); };
    if (!key.isEmpty()) item->SetShortCut(key);
    parent->Add(item);
    return item;
}

std::string Hex4(unsigned value) { return text::Hex(value, 4); }

}  // namespace

// The order matters: the context is filled before the panels that hold a reference to it, the
// panels are made before their View items, and UpdateCommands comes last, when every menu item it
// touches exists.
Debugger::Debugger(TForm1& form) : TComponent(&form), form_(form), timer_(std::make_unique<QTimer>()) {
    classlib::TMenuItem* bar = form.MainMenu1->Items();
    Run1 = new classlib::TMenuItem(this);
    Run1->SetCaption("Run");
    bar->Insert(bar->IndexOf(form.Help1), Run1);
    Continue1 = NewItem(this, Run1, "Start / Continue", &Debugger::ContinueClick, QKeySequence(Qt::Key_F5));
    Pause1 = NewItem(this, Run1, "Pause", &Debugger::PauseClick);
    Stop1 = NewItem(this, Run1, "Stop", &Debugger::StopClick, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    NewItem(this, Run1, "-", nullptr);
    StepInto1 = NewItem(this, Run1, "Step Into", &Debugger::StepIntoClick, QKeySequence(Qt::Key_F7));
    StepOver1 = NewItem(this, Run1, "Step Over", &Debugger::StepOverClick, QKeySequence(Qt::Key_F8));
    StepOut1 = NewItem(this, Run1, "Step Out", &Debugger::StepOutClick, QKeySequence(Qt::SHIFT | Qt::Key_F8));
    RunToCursor1 = NewItem(this, Run1, "Run to Cursor", &Debugger::RunToCursorClick, QKeySequence(Qt::Key_F4));
    NewItem(this, Run1, "-", nullptr);
    ToggleBreakpoint1 = NewItem(this, Run1, "Toggle Breakpoint", &Debugger::ToggleBreakpointClick, QKeySequence(Qt::Key_F9));
    WatchMemory1 = NewItem(this, Run1, "Watch Memory...", &Debugger::WatchMemoryClick);
    NewItem(this, Run1, "-", nullptr);
    RealSpeed1 = NewItem(this, Run1, "Real Speed", &Debugger::RealSpeedClick);
    // The check mark is itself the state of Real Speed: Slice reads it at each turn, and no other
    // flag is kept.
    RealSpeed1->SetChecked(Settings().value(kRealSpeedKey, false).toBool());

    // The panels, side by side under the listing.
    context_.session = [this] { return Session(); };
    // True without a session as well, so "stopped" alone does not tell a panel that there is a
    // machine to edit.
    context_.stopped = [this] { return !Running(); };
    context_.addressOfName = [this](std::string_view name) { return AddressOf(name); };
    context_.nameOfAddress = [this](std::uint16_t address) { return NameOf(address); };
    context_.say = [this](const std::string& message) { form_.StatusBar1->SetSimpleText(message); };
    panels_ = new QWidget();
    panels_->setObjectName(QStringLiteral("DebugPanels"));
    panels_->setMinimumHeight(300);
    auto* layout = new QVBoxLayout(panels_);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal);
    layout->addWidget(splitter_);
    registers_ = new RegistersPanel(context_);
    memory_ = new MemoryPanel(context_);
    stack_ = new StackPanel(context_);
    screen_ = new ScreenPanel(context_);
    for (QWidget* panel : {static_cast<QWidget*>(registers_), static_cast<QWidget*>(stack_),
                           static_cast<QWidget*>(memory_), static_cast<QWidget*>(screen_)})
        splitter_->addWidget(panel);
    // The indexes follow the order in which the panels were added: 2 is the memory, 3 the screen.
    // The screen takes three parts of any extra width to the memory's two.
    splitter_->setStretchFactor(2, 2);
    splitter_->setStretchFactor(3, 3);
    // Only a stop for want of a key is continued. After a breakpoint or a step, typing leaves the
    // program stopped where it is.
    screen_->onTyped = [this] {  // called through the dispatch point
        // A program that stopped to wait for a key goes on with it.
        if (live_ && !Running() && lastStop_ && lastStop_->cause == StopCause::Machine &&
            lastStop_->machine.kind == emulation::StopKind::Waits)
            Begin(Goal::Continue);
    };

    classlib::TMenuItem* view = form.Graphics1->View1;
    NewItem(this, view, "-", nullptr);
    RegistersView1 = NewItem(this, view, "Registers", nullptr);
    MemoryView1 = NewItem(this, view, "Memory", nullptr);
    StackView1 = NewItem(this, view, "Stack", nullptr);
    ScreenView1 = NewItem(this, view, "Screen", nullptr);
    QSettings settings = Settings();
    const std::pair<classlib::TMenuItem*, QWidget*> pairs[] = {
        {RegistersView1, registers_}, {MemoryView1, memory_}, {StackView1, stack_}, {ScreenView1, screen_}};
    for (const auto& [item, panel] : pairs) {
        // The pointer is copied into the handler, which outlives the local array that the loop's
        // names refer to.
        item->OnClick = [this, item = item](classlib::TObject*) { PanelClick(item); };
        // A panel with no saved setting starts hidden.
        const bool shown = settings.value(kPanelKey + panel->objectName(), false).toBool();
        item->SetChecked(shown);
        panel->setVisible(shown);
    }
    // restoreState fails when nothing usable was saved, as on a first run, and default sizes are
    // set instead. The splitter is the timer's context object, so the call is dropped if the
    // splitter is gone by then.
    if (!splitter_->restoreState(settings.value(kSplitKey).toByteArray()))
        // Once the window has its width: the screen as wide as the memory.
        QTimer::singleShot(0, splitter_, [this] {
            const int width = std::max(800, splitter_->width());
            // The shares add up to 100: a width of 1000 gives 150, 170, 340 and 340, in the order
            // registers, stack, memory, screen.
            splitter_->setSizes({width * 15 / 100, width * 17 / 100, width * 34 / 100, width * 34 / 100});
        });
    QObject::connect(splitter_, &QSplitter::splitterMoved, panels_, [this](int, int) {
        classlib::Dispatch([this] { Settings().setValue(kSplitKey, splitter_->saveState()); });
    });
    form.Navigation1->AddBelowView(panels_);
    // Comes after the check marks are restored and the panels are handed to the navigation, as it
    // reads the first and asks the second for a new layout.
    LayOutPanels();

    QsciScintilla* editor = form.RichEdit1->Editor();
    editor->markerDefine(QsciScintilla::Background, kPcMarker);
    editor->setMarkerBackgroundColor(QColor(255, 236, 140), kPcMarker);
    editor->markerDefine(QsciScintilla::RightArrow, kPcArrow);
    editor->setMarkerBackgroundColor(QColor(230, 160, 0), kPcArrow);
    editor->setMarkerForegroundColor(QColor(120, 80, 0), kPcArrow);
    editor->markerDefine(QsciScintilla::Circle, kBreakMarker);
    editor->setMarkerBackgroundColor(QColor(210, 30, 30), kBreakMarker);
    editor->setMarkerForegroundColor(QColor(120, 0, 0), kBreakMarker);
    editor->setMarginType(kMargin, QsciScintilla::SymbolMargin);
    // The mask lets only the arrow and the dot into this margin. kPcMarker is left out, and as a
    // background marker it colours the line's text area.
    editor->setMarginMarkerMask(kMargin, (1 << kPcArrow) | (1 << kBreakMarker));
    editor->setMarginWidth(kMargin, 0);

    // The listing shown is followed by the graphics view too.
    std::function<void()> before = std::move(form.Navigation1->onListingChanged);
    // The handler already installed is kept and run first. Code that sets onListingChanged after
    // this must chain in the same way, or the names and markers here go stale.
    form.Navigation1->onListingChanged = [this, before = std::move(before)] {
        if (before) before();
        ListingChanged();
    };
    // The timer is also the receiver, so destroying it cuts the connection, which the destructor
    // relies on.
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { classlib::Dispatch([this] { Slice(); }); });
    UpdateCommands();
}

// The timer goes first: no slice runs on a half-destroyed debugger.
Debugger::~Debugger() { timer_.reset(); }

// Empty without a session. Otherwise the text ends in a blank, so that it can stand in front of
// the rest of the title.
std::string Debugger::TitleState() const {
    if (!live_) return {};
    if (session_->CurrentGoal() != Goal::None) return "[running] ";
    std::string state = "[stopped at ";
    state += Hex4(session_->Machine().Cpu().regs.pc);
    return state += "] ";
}

// Returned by value: a caller may change its copy, but nothing takes effect until it goes back
// through SetDebugStops.
std::vector<std::uint16_t> Debugger::Breakpoints() const { return form_.Workbench1->Project().breakpoints; }
std::vector<text::AddressRange> Debugger::Watches() const { return form_.Workbench1->Project().watches; }

// Looks in names_, which ListingChanged fills from the listing's labels. An address without a
// label gives an empty string.
std::string Debugger::NameOf(std::uint16_t address) const {
    auto it = names_.find(address);
    return it == names_.end() ? std::string() : it->second;
}

// Asks the navigator's map directly, so there is no answer while no listing is mapped.
std::optional<std::uint16_t> Debugger::AddressOf(std::string_view name) const {
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Mapped()) return std::nullopt;
    return navigator.Map().LabelAddress(name);
}

// Returns true with a session that can run, keeping the current one if it still can. A program
// that has ended gets a fresh session. With nothing loaded it returns false after a message, and a
// refused or failed start throws.
bool Debugger::StartIfNeeded() {
    if (live_ && session_->CanRun()) return true;
    const program::ProgramImage& image = form_.Session.ProgramImage;
    if (!image.IsLoaded()) {
        form_.StatusBar1->SetSimpleText("No program is listed to run.");
        return false;
    }
    if (const std::optional<std::string> refused = listing::RunRefusal(image, form_.Session.ListingOptions))
        throw classlib::Exception("Cannot Run!", image.FileName + ": " + *refused);
    std::string error;
    emulation::RunInputs inputs;
    inputs.drive = emulation::DriveForRun(image, std::nullopt, error);
    debugging::SessionSetup setup;
    // RefreshPanels reads the executed marks to shade what ran in the program map.
    setup.markExecuted = true;
    auto session = std::make_unique<debugging::DebugSession>(setup);
    // Breakpoints and watches are set before the start, so they hold from the program's first
    // instruction.
    for (const std::uint16_t address : Breakpoints()) session->SetBreakpoint(address, true);
    session->SetWatches(Watches());
    if (!session->Start(image, std::nullopt, inputs, error)) throw classlib::Exception("Cannot Run!", error);
    // The old session is replaced only here: a throw further up leaves session_, live_ and
    // lastStop_ as they were.
    session_ = std::move(session);
    live_ = true;
    lastStop_.reset();
    // The place and length are kept for the run, so that RefreshPanels can turn machine addresses
    // into program offsets.
    programLoad_ = image.LoadAddress;
    programLength_ = image.BodyLength();
    form_.Graphics1->Strip().SetRan({});
    return true;
}

// The first slice runs here, within the command itself, so a step normally finishes without the
// timer being started. The target counts only for Goal::RunTo.
void Debugger::Begin(Goal goal, std::uint16_t target) {
    if (!StartIfNeeded()) return;
    session_->Go(goal, target);
    UpdateTitle();
    // A step is usually done at once; only a longer run shows "[running]".
    Slice();
}

void Debugger::Slice() {
    // With no goal left there is nothing to run, so a late tick only stops the timer.
    if (!live_ || session_->CurrentGoal() == Goal::None) {
        timer_->stop();
        return;
    }
    const bool real = RealSpeed1->Checked();
    // At Real Speed the cycle count ends the slice, one frame for each tick. Otherwise the count
    // is too large to be reached and kSliceTime ends it.
    const debugging::SessionStop stop =
        session_->Run(real ? kFrameCycles : std::numeric_limits<std::uint64_t>::max() / 2, kSliceTime);
    // StopCause::Slice means that the limit was used up with the goal still open. Any other cause
    // is a real stop.
    if (stop.cause != StopCause::Slice) {
        timer_->stop();
        Stopped(stop);
        return;
    }
    if (!timer_->isActive()) {
        // Reached only when the goal outlasts a slice and the timer is idle. An interval of 0
        // fires again as soon as the window's waiting events are done.
        timer_->start(real ? kFrameMs : 0);
        UpdateTitle();
        UpdateCommands();
        form_.StatusBar1->SetSimpleText("running");
    }
    // One clock for all runs, started at the first slice that gets here. lastRefresh_ is a time in
    // milliseconds on it.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    // At Real Speed the panels follow every frame. At full speed they are redrawn at most every
    // 100 ms, so that drawing does not eat up the running time.
    if (real || clock.elapsed() - static_cast<qint64>(lastRefresh_) >= kRefreshMs) {
        lastRefresh_ = static_cast<std::uint64_t>(clock.elapsed());
        RefreshPanels();
    }
}

void Debugger::Stopped(const debugging::SessionStop& stop) {
    lastStop_ = stop;
    std::string why = debugging::StopText(stop);
    if (!session_->CanRun()) why += "; the program has ended (Start runs it again)";
    // Must come before ShowPc, which adds to the text in the status bar when the PC is not at the
    // start of an instruction.
    form_.StatusBar1->SetSimpleText(why);
    ShowPc();
    RefreshPanels();
    UpdateTitle();
    UpdateCommands();
}

void Debugger::End() {
    timer_->stop();
    // Cleared before the session is destroyed, because ShowPc, RefreshPanels and UpdateCommands
    // below test it before they touch session_.
    live_ = false;
    session_.reset();
    lastStop_.reset();
    ShowPc();
    RefreshPanels();
    UpdateTitle();
    UpdateCommands();
    // Needed here because RefreshPanels returns before the program map when no session is live.
    form_.Graphics1->Strip().SetRan({});
}

void Debugger::ContinueClick() { Begin(Goal::Continue); }

// Pausing goes through Stopped like any other stop, so the panels, title and menu follow in the
// same way.
void Debugger::PauseClick() {
    if (!Running()) return;
    timer_->stop();
    Stopped(session_->Pause());
}

void Debugger::StopClick() {
    if (!live_) return;
    End();
    form_.StatusBar1->SetSimpleText("Stopped the program");
}

void Debugger::StepIntoClick() {
    if (Running()) return;
    // The first step of a program stops before its first instruction.
    if (!live_ || !session_->CanRun()) {
        if (!StartIfNeeded()) return;
        // No instruction has run yet: this stop is made up, with the start PC, to show where the
        // program will begin. The next Step Into executes that instruction.
        Stopped({StopCause::Step, {}, session_->Machine().Cpu().regs.pc});
        return;
    }
    Begin(Goal::StepInto);
}

void Debugger::StepOverClick() {
    if (Running()) return;
    // With nothing to step over yet, it acts as Step Into and shows the first instruction of a new
    // session.
    if (!live_ || !session_->CanRun()) return StepIntoClick();
    Begin(Goal::StepOver);
}

void Debugger::StepOutClick() {
    if (Running() || !live_) return;
    Begin(Goal::StepOut);
}

// Starts the program if needed, through Begin. An address in data is accepted too, and the run
// then lasts until the PC gets there or something else stops it.
void Debugger::RunToCursorClick() {
    if (Running()) return;
    bool inData = false;
    const std::optional<std::uint16_t> address = CursorAddress(inData);
    if (!address) {
        form_.StatusBar1->SetSimpleText("The cursor is on no item of the program.");
        return;
    }
    Begin(Goal::RunTo, *address);
}

// Gives the address of the first byte of the item under the cursor. Lines can be matched to items
// only while the map fits the text in view, so otherwise there is no address. inData is set only
// when an address is returned.
std::optional<std::uint16_t> Debugger::CursorAddress(bool& inData) const {
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Mapped() || !navigator.MatchesView()) return std::nullopt;
    const listing::ListedItem* item = navigator.Map().ItemFromLine(navigator.CursorLine());
    if (!item) return std::nullopt;
    inData = item->kind != listing::ListedKind::Instruction;
    return static_cast<std::uint16_t>(navigator.Map().AddressOf(item->offset));
}

void Debugger::ToggleBreakpointClick() {
    bool inData = false;
    const std::optional<std::uint16_t> address = CursorAddress(inData);
    if (!address) {
        form_.StatusBar1->SetSimpleText("The cursor is on no item of the program.");
        return;
    }
    std::vector<std::uint16_t> breaks = Breakpoints();
    const auto it = std::ranges::find(breaks, *address);
    // An address not yet in the list is added and one already there is removed, so the list holds
    // no address twice through this command.
    const bool on = it == breaks.end();
    if (on)
        breaks.push_back(*address);
    else
        breaks.erase(it);
    // Breakpoints and watches are stored together, so the unchanged watches have to be passed
    // along.
    form_.Workbench1->SetDebugStops(breaks, Watches());
    // A live session needs only this one change. A later session gets the whole list in
    // StartIfNeeded.
    if (live_) session_->SetBreakpoint(*address, on);
    ShowBreakpoints();
    std::string said = on ? "Breakpoint at " : "No breakpoint at ";
    said += Hex4(*address);
    if (on && inData) said += ": a breakpoint inside data (it stops only where code runs into it)";
    form_.StatusBar1->SetSimpleText(said);
}

// The box opens with the current ranges filled in, so accepting it unchanged keeps them. An empty
// text leaves no ranges and clears the watches.
void Debugger::WatchMemoryClick() {
    std::string value;
    for (const text::AddressRange& r : Watches()) {
        if (!value.empty()) value += ' ';
        value += text::FormatRange(r.first, r.last);
    }
    if (!classlib::InputQuery("Watch Memory", "Stop after a write into (START[-END], several apart, none to clear):", value))
        return;
    std::vector<text::AddressRange> ranges;
    std::size_t at = 0;
    while (at < value.size()) {
        // Cuts the text at blanks, commas, semicolons and tabs. In "A-B, C" the comma ends "A-B",
        // the blank after it gives an empty word that is skipped, and "C" becomes the range from C
        // to C.
        const std::size_t end = value.find_first_of(" ,;\t", at);
        const std::string word = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? value.size() : end + 1;
        if (word.empty()) continue;
        std::string error;
        std::optional<text::AddressRange> range;
        if (word.find('-') == std::string::npos) {
            if (const std::optional<std::uint16_t> one = text::ParseAddress(word, error)) range = text::AddressRange{*one, *one};
        } else {
            range = text::ParseAddressRange(word, error);
        }
        // Thrown before anything is stored, so one bad word leaves all the earlier watches in
        // force.
        if (!range) throw classlib::Exception("Cannot Watch Memory!", error);
        ranges.push_back(*range);
    }
    form_.Workbench1->SetDebugStops(Breakpoints(), ranges);
    const std::vector<text::AddressRange> kept = Watches();  // in order, each once
    if (live_) session_->SetWatches(kept);
    std::string said = kept.empty() ? "No memory is watched" : "Watching";
    for (const text::AddressRange& r : kept) {
        said += ' ';
        said += text::FormatRange(r.first, r.last);
    }
    form_.StatusBar1->SetSimpleText(said);
}

void Debugger::RealSpeedClick() {
    RealSpeed1->SetChecked(!RealSpeed1->Checked());
    Settings().setValue(kRealSpeedKey, RealSpeed1->Checked());
    // Slice sets the interval only when it starts the timer, so a run in progress is restarted
    // here with the new one.
    if (timer_->isActive()) timer_->start(RealSpeed1->Checked() ? kFrameMs : 0);
}

void Debugger::PanelClick(classlib::TMenuItem* item) {
    QWidget* panel = item == RegistersView1 ? static_cast<QWidget*>(registers_)
                     : item == MemoryView1  ? static_cast<QWidget*>(memory_)
                     : item == StackView1   ? static_cast<QWidget*>(stack_)
                                            : static_cast<QWidget*>(screen_);
    const bool shown = !item->Checked();
    item->SetChecked(shown);
    panel->setVisible(shown);
    Settings().setValue(kPanelKey + panel->objectName(), shown);
    LayOutPanels();
    // Hidden panels are not refreshed, so one that has just been shown would still have old
    // contents.
    RefreshPanels();
    // Typed keys can then go to the program without a click on the screen first.
    if (shown && panel == screen_) screen_->setFocus(Qt::OtherFocusReason);
}

void Debugger::LayOutPanels() {
    // Goes by the check marks and not by isVisible(), which is false for every panel while their
    // container is hidden.
    const bool any = RegistersView1->Checked() || MemoryView1->Checked() || StackView1->Checked() || ScreenView1->Checked();
    panels_->setVisible(any);
    form_.Navigation1->LayOutBelowView();
}

void Debugger::ProgramLoaded() {
    // The session belongs to the program it was started with and cannot carry on with another.
    if (live_) End();
    ShowBreakpoints();
    UpdateCommands();
}

// Turns the map's labels round, from name and address to address and name, for NameOf. The markers
// are placed by line, so they are set again for the new text.
void Debugger::ListingChanged() {
    names_.clear();
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (navigator.Mapped())
        for (const auto& [name, address] : navigator.Map().Labels()) names_.emplace(address, name);
    ShowBreakpoints();
    ShowPc();
    UpdateTitle();
    UpdateCommands();
}

void Debugger::ShowBreakpoints() {
    QsciScintilla* editor = form_.RichEdit1->Editor();
    editor->markerDeleteAll(kBreakMarker);
    const std::vector<std::uint16_t> breaks = Breakpoints();
    // The margin is also open during a session without breakpoints, because the PC arrow is drawn
    // in it.
    editor->setMarginWidth(kMargin, breaks.empty() && !live_ ? 0 : kMarginWidth);
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Mapped()) return;
    // A breakpoint inside an item marks that item's line. One outside the listed program gets no
    // dot but stays in the project.
    for (const std::uint16_t address : breaks) {
        const std::optional<std::int64_t> offset = navigator.Map().OffsetOfAddress(address);
        const listing::ListedItem* item = offset ? navigator.Map().ItemCovering(*offset) : nullptr;
        if (item) editor->markerAdd(static_cast<int>(item->line), kBreakMarker);
    }
}

// Takes the old PC marks away first, so a running or ended program shows none. When stopped, it
// marks the line of the item that covers the PC and brings it into view.
void Debugger::ShowPc() {
    QsciScintilla* editor = form_.RichEdit1->Editor();
    editor->markerDeleteAll(kPcMarker);
    editor->markerDeleteAll(kPcArrow);
    pcLine_ = -1;
    // The margin's width depends on live_, which may have changed since the last call.
    ShowBreakpoints();
    if (!live_ || Running()) return;
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Mapped()) return;
    const std::uint16_t pc = session_->Machine().Cpu().regs.pc;
    const std::optional<std::int64_t> offset = navigator.Map().OffsetOfAddress(pc);
    const listing::ListedItem* item = offset ? navigator.Map().ItemCovering(*offset) : nullptr;
    if (!item) return;  // in ROM or elsewhere outside the program
    pcLine_ = item->line;
    editor->markerAdd(static_cast<int>(pcLine_), kPcMarker);
    editor->markerAdd(static_cast<int>(pcLine_), kPcArrow);
    // Kept in view: scrolled to only when it is out of sight.
    const long first = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = editor->SendScintilla(Sci::SCI_LINESONSCREEN);
    // Folded or wrapped lines make display lines differ from document lines, and the scroll
    // position counts display lines.
    const long display = editor->SendScintilla(Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(pcLine_));
    if (display < first || display >= first + shown)
        editor->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max<long>(0, display - shown / 3)));
    // The PC can land in data or in the middle of an item. With an item at offset 10 and the PC at
    // offset 11, the message names the item's own address.
    if (item->kind != listing::ListedKind::Instruction || *offset != item->offset) {
        std::string where = "in data";
        if (*offset != item->offset) (where = "inside the item at ") += Hex4(navigator.Map().AddressOf(item->offset));
        form_.StatusBar1->SetSimpleText(form_.StatusBar1->SimpleText() + "; the PC " + Hex4(pc) + " is " + where);
    }
}

void Debugger::RefreshPanels() {
    // isHidden() tells whether the panel itself was hidden, whatever the state of the widgets
    // around it.
    if (!registers_->isHidden()) registers_->Refresh();
    if (!memory_->isHidden()) memory_->Refresh();
    if (!stack_->isHidden()) stack_->Refresh();
    if (!screen_->isHidden()) screen_->Refresh();
    // What ran, shaded in the program map.
    if (!live_) return;
    std::vector<graphics::MarkedStretch> ran;
    const auto marks = session_->Machine().Marks();
    const int load = programLoad_;
    const int length = static_cast<int>(programLength_);
    // Gathers neighbouring executed bytes into stretches of program offsets with both ends
    // included. If offsets 0, 1, 2 and 4 ran, the result is {0, 2} and {4, 4}.
    for (int i = 0; i < length;) {
        // The cast wraps an address past $FFFF round to $0000, which keeps the index within 64K.
        if (!(marks[static_cast<std::uint16_t>(load + i)] & emulation::C64Cpu::kExecuted)) {
            ++i;
            continue;
        }
        const int first = i;
        while (i < length && (marks[static_cast<std::uint16_t>(load + i)] & emulation::C64Cpu::kExecuted)) ++i;
        ran.push_back({first, i - 1});
    }
    form_.Graphics1->Strip().SetRan(std::move(ran));
}

// Has to be called after every change of the loaded program, the session or its running state,
// since the items do not follow these by themselves.
void Debugger::UpdateCommands() {
    const bool loaded = form_.Session.ProgramImage.IsLoaded();
    const bool running = Running();
    Continue1->SetEnabled(loaded && !running);
    Pause1->SetEnabled(running);
    // Stop stays enabled for a program that has ended, as its session is still there to be closed.
    Stop1->SetEnabled(live_);
    StepInto1->SetEnabled(loaded && !running);
    StepOver1->SetEnabled(loaded && !running);
    // Unlike the other steps, Step Out is offered only in a session that can still run, as the
    // others may start a program.
    StepOut1->SetEnabled(live_ && !running && session_->CanRun());
    RunToCursor1->SetEnabled(loaded && !running);
    ToggleBreakpoint1->SetEnabled(loaded);
    WatchMemory1->SetEnabled(loaded);
}

void Debugger::UpdateTitle() {
    // Handed over first, so that the title is put together with the current state.
    form_.Workbench1->TitleState = TitleState();
    form_.Workbench1->UpdateTitle();
}

}  // namespace korpel::ui
