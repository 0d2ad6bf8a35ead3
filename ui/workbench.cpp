#include "workbench.h"

#include <QAction>
#include <QMenu>
#include <QPalette>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "event_dispatch.h"
#include "file_dialogs.h"
#include "file_functions.h"
#include "input_query.h"
#include "listing/listed_program.h"
#include "listing_navigation.h"
#include "main_window.h"
#include "menu_items.h"
#include "message_dlg.h"
#include "modal_responder.h"
#include "notice_box.h"
#include "opening/open_name.h"
#include "own_file_guard.h"
#include "project/label_import.h"
#include "project/project_io.h"
#include "project/project_opening.h"
#include "project/project_program.h"
#include "project/texts_in_instructions.h"
#include "program/replace_file.h"
#include "rich_edit.h"
#include "text/address_text.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

constexpr const char* kTitle = "Korpel v1.0b";

std::string Hex4(unsigned address) { return text::FormatAddress(static_cast<unsigned>(address)); }

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's name without its extension, for a project's first name.
std::string Stem(const std::string& path) {
    const std::string base = BaseName(path);
    const std::size_t dot = base.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

}  // namespace

Workbench::Workbench(TForm1& form) : TComponent(&form), form_(form) {
    QsciScintilla* view = form.RichEdit1->Editor();
    classlib::TMenuItem* bar = form.MainMenu1->Items();
    Edit1 = NewMenuItem(this, bar, bar->IndexOf(form.File1) + 1, "Edit", nullptr);
    Undo1 = NewMenuItem(this, Edit1, -1, "Undo", [this] { UndoClick(); }, QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = NewMenuItem(this, Edit1, -1, "Redo", [this] { RedoClick(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    Redo1->QtAction()->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    NewMenuItem(this, Edit1, -1, "-", nullptr);
    Copy1 = NewMenuItem(this, Edit1, -1, "Copy", [this] { CopyClick(); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    SelectAll1 = NewMenuItem(this, Edit1, -1, "Select All", [this] { SelectAllClick(); }, QKeySequence(Qt::CTRL | Qt::Key_A));
    NewMenuItem(this, Edit1, -1, "-", nullptr);
    Rename1 = NewMenuItem(this, Edit1, -1, "Rename...", [this] { RenameClick(); }, QKeySequence(Qt::Key_N));
    Comment1 = NewMenuItem(this, Edit1, -1, "Comment...", [this] { CommentClick(); }, QKeySequence(Qt::Key_Semicolon));
    Note1 = NewMenuItem(this, Edit1, -1, "Note...", [this] { NoteClick(); }, QKeySequence(Qt::Key_Insert));
    NewMenuItem(this, Edit1, -1, "-", nullptr);
    MarkRange1 = NewMenuItem(this, Edit1, -1, "Mark Range...", [this] { MarkRangeClick(); }, QKeySequence(Qt::Key_R));
    RunsAt1 = NewMenuItem(this, Edit1, -1, "Runs At...", [this] { RunsAtClick(); });
    // One item per kind of mark, as the table of kinds gives them.
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds()) {
        if (kind.shortcut.empty()) continue;  // two ranges: Mark Range only
        const analysis::MarkKind mark = kind.kind;
        MarkItems.push_back(NewMenuItem(this, Edit1, -1, kind.caption.data(), [this, mark] { MarkClick(mark); },
                                    QKeySequence(QString::fromLatin1(kind.shortcut.data(), static_cast<qsizetype>(kind.shortcut.size())))));
    }
    EntryPoint1 = NewMenuItem(this, Edit1, -1, "Entry Point", [this] { EntryPointClick(); }, QKeySequence(Qt::Key_E));
    Undefine1 = NewMenuItem(this, Edit1, -1, "Undefine", [this] { UndefineClick(); }, QKeySequence(Qt::Key_U));
    NewMenuItem(this, Edit1, -1, "-", nullptr);
    BuildOperandFormatMenu();
    // Keys without a modifier would type into the find bar and choose in
    // lists: they count only while the view has the keyboard.
    std::vector<classlib::TMenuItem*> viewKeys = {Rename1, Comment1, Note1, MarkRange1};
    viewKeys.insert(viewKeys.end(), MarkItems.begin(), MarkItems.end());
    viewKeys.insert(viewKeys.end(), {EntryPoint1, Undefine1, NextForm1});
    for (classlib::TMenuItem* item : viewKeys) {
        item->QtAction()->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        view->addAction(item->QtAction());
    }

    int at = form.File1->IndexOf(form.ExportSource1) + 1;
    SaveProject1 = NewMenuItem(this, form.File1, at++, "Save Project", [this] { SaveProjectClick(); },
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveProjectAs1 = NewMenuItem(this, form.File1, at++, "Save Project As...", [this] { SaveProjectAsClick(); },
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ImportLabels1 = NewMenuItem(this, form.File1, at++, "Import Labels...", [this] { ImportLabelsClick(); });
    form.Open1->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_O));
    form.Exit1->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    ListingNavigation& navigation = *form.Navigation1;
    Labels1 = NewMenuItem(this, navigation.Search1, navigation.Search1->IndexOf(navigation.GoToAddress1) + 1, "Labels...",
                      [this] { LabelsClick(); }, QKeySequence(Qt::CTRL | Qt::Key_L));

    // The line at the cursor stands out, in a shade between the view's
    // background and its selection.
    const QPalette palette = view->palette();
    const QColor base = palette.color(QPalette::Base), mark = palette.color(QPalette::Highlight);
    view->setCaretLineVisible(true);
    view->SendScintilla(Sci::SCI_SETCARETLINEVISIBLEALWAYS, 1UL);
    view->setCaretLineBackgroundColor(QColor((base.red() * 2 + mark.red()) / 3, (base.green() * 2 + mark.green()) / 3,
                                             (base.blue() * 2 + mark.blue()) / 3));

    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view,
                     [this](const QPoint& point) { classlib::Dispatch([&] { ShowContextMenu(point); }); });
    UpdateCommands();
}

Workbench::~Workbench() = default;

void Workbench::ShowContextMenu(const QPoint& point) {
    QsciScintilla* view = form_.RichEdit1->Editor();
    // A click outside the selection moves the cursor there first, so the
    // commands work on what was clicked.
    const long pos = view->SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(point.x()),
                                         static_cast<long>(point.y()));
    const long start = view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (start == end || pos < start || pos > end) view->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(pos));
    ContextMenu(view)->exec(view->mapToGlobal(point));
}

std::unique_ptr<QMenu> Workbench::ContextMenu(QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    ListingNavigation& navigation = *form_.Navigation1;
    for (classlib::TMenuItem* item : {navigation.Follow1, navigation.FindReferences1})
        menu->addAction(item->QtAction());
    menu->addSeparator();
    for (classlib::TMenuItem* item : {Undo1, Redo1, Copy1}) menu->addAction(item->QtAction());
    menu->addSeparator();
    for (classlib::TMenuItem* item : {Rename1, Comment1, Note1}) menu->addAction(item->QtAction());
    menu->addSeparator();
    for (classlib::TMenuItem* item : {MarkRange1, RunsAt1}) menu->addAction(item->QtAction());
    for (classlib::TMenuItem* item : MarkItems) menu->addAction(item->QtAction());
    for (classlib::TMenuItem* item : {EntryPoint1, Undefine1}) menu->addAction(item->QtAction());
    menu->addSeparator();
    menu->addAction(OperandFormat1->QtAction());
    return menu;
}

std::optional<Workbench::Span> Workbench::CursorItem() const {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Mapped()) return std::nullopt;
    const korpel::listing::ListingMap& map = navigator.Map();
    const std::int64_t line = navigator.CursorLine();
    const auto& items = map.Items();
    auto it = std::lower_bound(items.begin(), items.end(), line,
                               [](const korpel::listing::ListedItem& item, std::int64_t l) { return item.line < l; });
    if (it == items.end() || it->line != line) {
        // Between two items: a continuation of the one above, or a line
        // that stands above the one below.
        const bool above = map.StandsAbove(line);
        if (!above && it != items.begin()) --it;
        if (it == items.end()) return std::nullopt;
    }
    Span span{it->offset, it->offset + std::max<std::int64_t>(1, it->length) - 1};
    // Go to's address inside the item: the commands start there.
    if (const std::optional<int> asked = navigator.AskedAddress()) {
        const std::optional<std::int64_t> offset = map.OffsetOfAddress(*asked);
        if (offset && *offset > span.first && *offset <= span.last) span.first = *offset;
    }
    return span;
}

bool Workbench::RefusedInsideInstruction(std::uint16_t address, const char* command) const {
    const korpel::listing::ListingMap& map = form_.Navigation1->Navigator().Map();
    const std::optional<std::int64_t> offset = map.OffsetOfAddress(address);
    const korpel::listing::ListedItem* item = offset ? map.ItemCovering(*offset) : nullptr;
    if (!item || item->kind != korpel::listing::ListedKind::Instruction || item->offset == *offset) return false;
    const std::vector<std::uint8_t>& body = *form_.Session.ProgramImage.Body;
    const auto bytes = std::span<const std::uint8_t>(body).subspan(static_cast<std::size_t>(item->offset), item->length);
    ShowNoticeBox({"Not at the Start of an Instruction!", command,
                   project::InsideInstruction(address, static_cast<int>(map.AddressOf(item->offset)), bytes,
                                              form_.Session.ListingOptions.Undocumented != 0)});
    return true;
}

std::optional<Workbench::Span> Workbench::Selected() const {
    QsciScintilla* view = form_.RichEdit1->Editor();
    const long start = view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const std::optional<Span> here = CursorItem();
    if (start == end) return here;
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    const korpel::listing::ListingMap& map = navigator.Map();
    long first = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    long last = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    // A selection that ends at the start of a line takes none of it.
    if (last > first && view->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last)) == end) --last;
    const auto& items = map.Items();
    auto from = std::lower_bound(items.begin(), items.end(), first,
                                 [](const korpel::listing::ListedItem& item, std::int64_t l) { return item.line < l; });
    auto to = std::upper_bound(items.begin(), items.end(), last,
                               [](std::int64_t l, const korpel::listing::ListedItem& item) { return l < item.line; });
    if (from == items.end() || to == items.begin() || from >= to) return here;
    --to;
    return Span{from->offset, to->offset + std::max<std::int64_t>(1, to->length) - 1};
}

std::optional<text::AddressRange> Workbench::RangeOf(const Span& span) const {
    if (!form_.Session.ProgramImage.IsLoaded()) return std::nullopt;
    const int load = form_.Session.ProgramImage.LoadAddress;
    const std::int64_t covered = std::min<std::int64_t>(form_.Session.ProgramImage.BodyLength(), 0x10000 - load);
    if (span.first >= covered) {
        form_.Navigation1->Navigator().Say("The bytes past $FFFF are not analysed; they take no marks.");
        return std::nullopt;
    }
    const std::int64_t last = std::min<std::int64_t>(span.last, covered - 1);
    return text::AddressRange{static_cast<std::uint16_t>(load + span.first), static_cast<std::uint16_t>(load + last)};
}

void Workbench::Change(const std::function<void(project::Project&)>& change) {
    if (!form_.Session.ProgramImage.IsLoaded()) return;
    if (session_.Change(change) == project::Edit::Changed) Show();
}

void Workbench::Shown(project::Edit edit, const char* caption, const char* title, const std::string& fault) {
    if (edit == project::Edit::Refused)
        ShowNoticeBox({caption, title, fault});
    else if (edit == project::Edit::Changed)
        Show();
}

void Workbench::Show() {
    // A mark switches the analysis on; the columns, the CPU and the machine
    // stay as the options have them.
    korpel::listing::ListingOptions options = form_.Session.ListingOptions;
    project::PutProjectOptions(session_.Current(), options);
    options.ShowAddresses = form_.Session.ListingOptions.ShowAddresses;
    options.ShowRawBytes = form_.Session.ListingOptions.ShowRawBytes;
    options.Undocumented = form_.Session.ListingOptions.Undocumented;
    options.Machine = form_.Session.ListingOptions.Machine;
    form_.Session.ListingOptions = options;
    form_.AnalyzeCode1->SetChecked(true);
    // The rendering keeps the cursor on its item, on the same row.
    RenderAgain(form_);
    UpdateTitle();
    UpdateCommands();
}

void Workbench::UpdateTitle() {
    if (!form_.Session.ProgramImage.IsLoaded()) {
        form_.SetCaption(kTitle);
        return;
    }
    form_.SetCaption(TitleState + (Modified() ? "*" : "") + BaseName(form_.Session.ProgramImage.FileName) + " - " + kTitle);
}

void Workbench::SetDebugStops(std::vector<std::uint16_t> breakpoints, std::vector<text::AddressRange> watches) {
    session_.SetDebugStops(std::move(breakpoints), std::move(watches));
    UpdateTitle();
}

void Workbench::UpdateCommands() {
    const bool loaded = form_.Session.ProgramImage.IsLoaded();
    Undo1->SetEnabled(session_.CanUndo());
    Redo1->SetEnabled(session_.CanRedo());
    for (classlib::TMenuItem* item : {Rename1, Comment1, Note1, MarkRange1, RunsAt1, EntryPoint1, Undefine1, SaveProject1, SaveProjectAs1,
                                      ImportLabels1, Labels1, OperandFormat1, NextForm1})
        item->SetEnabled(loaded);
    for (classlib::TMenuItem* item : MarkItems) item->SetEnabled(loaded);
}

bool Workbench::Modified() const {
    if (!form_.Session.ProgramImage.IsLoaded()) return false;
    return session_.Modified(project::KeptOptionsOf(form_.Session.ListingOptions));
}

bool Workbench::Prepare(const std::string& path, korpel::program::ProgramImage& candidate, const project::Project* opened,
                        const std::string& openedPath) {
    // The project's "also" files join the program's memory again on Reload,
    // as they did when it was opened.
    const project::Project& project = session_.Current();
    if (!opened && path == session_.ProgramPath() && !project.also.empty()) {
        program::Notice failure;
        if (!opening::JoinNamedFiles(candidate, project::AlsoPaths(project, session_.ProjectPath()), ShowNoticeBox,
                                     failure)) {
            ShowNoticeBox({"Failed to Open the Project!", "Open Project", failure.detail});
            return false;
        }
    }
    static const std::vector<std::uint8_t> kNoBody;
    const std::vector<std::uint8_t>& body = candidate.Body ? *candidate.Body : kNoBody;
    korpel::listing::ListingOptions options = form_.Session.ListingOptions;
    if (opened) {
        project::ProjectOpeningWarnings said;
        std::string error;
        if (!project::OpenProjectOver(*opened, openedPath, candidate, project::ChangedWording::Sentence,
                                      project::TextsInside::FoundNow, options, said, error)) {
            ShowNoticeBox({"Failed to Open the Project!", "Open Project", error});
            return false;
        }
        std::vector<std::string> warnings = std::move(said.applied);
        if (!said.changed.empty()) warnings.insert(warnings.begin(), said.changed);
        const bool programChanged = !warnings.empty();
        const std::vector<std::string>& inside = said.inside;
        warnings.insert(warnings.end(), inside.begin(), inside.end());
        // An operand form the analysis cannot write keeps its operand as it
        // was, and is said too.
        std::vector<std::string> refused;
        if (!opened->Operands().empty()) {
            const analysis::AnalysedProgram program =
                analysis::Analyse(body, candidate.LoadAddress, AnalysisOptionsOf(options, candidate.Facts));
            refused = project::RefusedFormWarnings(*opened, openedPath, program.refusedForms);
        }
        warnings.insert(warnings.end(), refused.begin(), refused.end());
        if (!warnings.empty()) {
            std::string detail;
            for (const std::string& w : warnings) detail += (detail.empty() ? "" : "\n") + w;
            const char* title = programChanged                   ? "The Program Has Changed"
                                : inside.empty()                 ? "Some Operand Forms Are Refused"
                                : refused.empty()                ? "A Comment Lies Inside an Instruction"
                                                                 : "The Project Has Warnings";
            ShowNoticeBox({title, "Open Project", detail});
        }
        options.ShowAddresses = form_.Session.ListingOptions.ShowAddresses;
        options.ShowRawBytes = form_.Session.ListingOptions.ShowRawBytes;
        form_.AnalyzeCode1->SetChecked(true);
        form_.Undocumented1->SetChecked(options.Undocumented != 0);
    } else if (path == session_.ProgramPath() && form_.Session.ProgramImage.IsLoaded()) {
        // Reloaded: the project stays, less what no longer fits.
        std::vector<std::string> warnings;
        std::string error;
        const int analyze = options.Analyze, undocumented = options.Undocumented;
        const std::optional<machines::MachineId> machine = options.Machine;
        project::ApplyProject(project, "", candidate.LoadAddress, candidate.BodyLength(), true, options, warnings, error);
        options.Analyze = analyze;
        options.Undocumented = undocumented;
        options.Machine = machine;
    } else {
        // Another program: none of the old one's marks.
        const int analyze = options.Analyze, undocumented = options.Undocumented;
        project::PutProjectOptions(project::Project{}, options);
        options.Analyze = analyze;
        options.Undocumented = undocumented;
    }
    form_.Session.ListingOptions = options;
    return true;
}

void Workbench::ProgramLoaded(const std::string& path, const project::Project* opened, const std::string& openedPath) {
    session_.Opened(path, form_.Session.ProgramImage, opened, openedPath);
    // Open Recent brings the project back, not only its program.
    if (opened) form_.Navigation1->ProgramLoaded(session_.ProjectPath());
    UpdateTitle();
    UpdateCommands();
}

bool Workbench::MayDiscard() {
    if (!Modified()) return true;
    const std::string& projectPath = session_.ProjectPath();
    const std::string name = projectPath.empty() ? Stem(form_.Session.ProgramImage.FileName) + ".korpel" : BaseName(projectPath);
    const classlib::TModalResult answer =
        classlib::MessageDlg("Save changes to " + name + "?", classlib::mtCustom,
                             {classlib::mbSave, classlib::mbDiscard, classlib::mbCancel}, 0);
    if (answer == classlib::mrSave) return SaveProjectClick();
    return answer == classlib::mrDiscard;
}

bool Workbench::WriteProjectFile(const std::string& path) {
    // The program file is never written, whatever the project is called.
    if (RefusedAsOwnFile(form_.Session.ProgramImage, path)) return false;
    std::string error;
    if (!session_.Save(path, form_.Session.ProgramImage, project::KeptOptionsOf(form_.Session.ListingOptions), error)) {
        ShowNoticeBox({"Failed to Save the Project!", "Save Project", error});
        return false;
    }
    UpdateTitle();
    return true;
}

bool Workbench::SaveProjectClick() {
    if (!form_.Session.ProgramImage.IsLoaded()) return false;
    if (session_.ProjectPath().empty()) return SaveProjectAsClick();
    return WriteProjectFile(session_.ProjectPath());
}

bool Workbench::SaveProjectAsClick() {
    if (!form_.Session.ProgramImage.IsLoaded()) return false;
    classlib::TSaveDialog dialog(this);
    dialog.SetTitle("Save Project As");
    dialog.SetFilter("Korpel projects (*.korpel)|*.korpel");
    dialog.SetDefaultExt("korpel");
    dialog.SetOptions(classlib::ofOverwritePrompt);
    const std::string folder = classlib::ExtractFilePath(session_.ProgramPath());
    const std::string& projectPath = session_.ProjectPath();
    dialog.SetFileName(projectPath.empty() ? folder + Stem(form_.Session.ProgramImage.FileName) + ".korpel" : projectPath);
    if (!dialog.Execute()) return false;
    return WriteProjectFile(dialog.FileName());
}

void Workbench::UndoClick() {
    if (session_.Undo()) Show();
}

void Workbench::RedoClick() {
    if (session_.Redo()) Show();
}

void Workbench::CopyClick() { form_.RichEdit1->Editor()->copy(); }

void Workbench::SelectAllClick() { form_.RichEdit1->Editor()->selectAll(); }

void Workbench::RenameClick() {
    const std::optional<Span> span = CursorItem();
    if (!span) return;
    const std::optional<text::AddressRange> range = RangeOf({span->first, span->first});
    if (!range) return;
    const std::uint16_t address = range->first;
    std::string name;
    if (const project::AddressText* own = session_.Current().NameAt(address)) {
        name = own->text;
    } else {
        for (const auto& [label, at] : form_.Navigation1->Navigator().Map().Labels())
            if (at == address) name = label;
    }
    if (!classlib::InputQuery("Rename", "Name for " + Hex4(address) + " (empty: the automatic one):", name)) return;
    std::string why;
    Shown(session_.Rename(address, name, why), "Not a Name!", "Rename", why);
}

void Workbench::CommentClick() {
    const std::optional<Span> span = CursorItem();
    if (!span) return;
    const std::optional<text::AddressRange> range = RangeOf({span->first, span->first});
    if (!range) return;
    const std::uint16_t address = range->first;
    if (RefusedInsideInstruction(address, "Comment")) return;
    const project::AddressText* own = session_.Current().CommentAt(address);
    std::string text = own ? own->text : std::string();
    if (!classlib::InputQuery("Comment", "Comment for " + Hex4(address) + " (empty: the automatic one):", text)) return;
    std::string why;
    Shown(session_.Comment(address, text, why), "The Comment Is Too Long!", "Comment", why);
}

void Workbench::NoteClick() {
    const std::optional<Span> span = CursorItem();
    if (!span) return;
    const std::optional<text::AddressRange> range = RangeOf({span->first, span->first});
    if (!range) return;
    const std::uint16_t address = range->first;
    if (RefusedInsideInstruction(address, "Note")) return;
    std::string text;
    for (const std::string& line : session_.Current().NotesAt(address)) text += (text.empty() ? "" : "\n") + line;
    if (!classlib::InputLines("Note", "Note above " + Hex4(address) + ", one or more lines:", text)) return;
    std::string why;
    Shown(session_.Note(address, text, why), "The Note Is Too Long!", "Note", why);
}

void Workbench::MarkClick(analysis::MarkKind kind) {
    const std::optional<Span> span = Selected();
    if (!span) return;
    const std::optional<text::AddressRange> range = RangeOf(*span);
    if (!range) return;
    Shown(session_.Mark(*range, kind), "", "", "");
}

void Workbench::EntryPointClick() {
    const std::optional<Span> span = CursorItem();
    if (!span) return;
    const std::optional<text::AddressRange> range = RangeOf({span->first, span->first});
    if (!range) return;
    Shown(session_.AddEntry(range->first), "", "", "");
}

void Workbench::UndefineClick() {
    const std::optional<Span> span = Selected();
    if (!span) return;
    const std::optional<text::AddressRange> range = RangeOf(*span);
    if (!range) return;
    Shown(session_.Mark(*range, std::nullopt), "", "", "");
}

std::string Workbench::ReadRange(const std::string& text, text::AddressRange& range) const {
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    const int load = form_.Session.ProgramImage.LoadAddress;
    const std::int64_t end = std::min<std::int64_t>(load + form_.Session.ProgramImage.BodyLength(), 0x10000);
    // START-END, or one address for a range of one byte.
    const std::size_t dash = text.find('-');
    const std::string ends[] = {text.substr(0, dash), dash == std::string::npos ? text.substr(0, dash) : text.substr(dash + 1)};
    int address[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::optional<int> parsed = navigator.ParseAddress(ends[i]);
        if (!parsed) {
            std::string shown = project::OneLine(ends[i]);
            return shown.empty() ? std::string("Type the range as START-END: $C000-$C0FF, C000-C0FF or labels.")
                                 : "\"" + shown + "\" is no address; type it as $C000, C000 or 0xC000, or a label.";
        }
        address[i] = *parsed;
        if (address[i] < load || address[i] >= end)
            return Hex4(static_cast<unsigned>(address[i])) + " is outside the program (" + Hex4(static_cast<unsigned>(load)) + "-" +
                   Hex4(static_cast<unsigned>(end - 1)) + ").";
    }
    if (address[1] < address[0])
        return "The range ends at " + Hex4(static_cast<unsigned>(address[1])) + ", before its start " +
               Hex4(static_cast<unsigned>(address[0])) + ".";
    range = {static_cast<std::uint16_t>(address[0]), static_cast<std::uint16_t>(address[1])};
    return {};
}

void Workbench::MarkRangeClick() {
    if (!form_.Session.ProgramImage.IsLoaded() || !form_.Navigation1->Navigator().Mapped()) return;
    // The kinds of marks as the table gives them, then the two commands
    // that take a range as well.
    // A split table takes a second range, as long as the first.
    struct Choice {
        std::string caption;
        std::function<project::Edit(text::AddressRange, text::AddressRange)> apply;
    };
    std::vector<Choice> choices;
    std::vector<int> split;
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds()) {
        const analysis::MarkKind mark = kind.kind;
        if (kind.meaning == analysis::MarkMeaning::Moved) continue;  // Runs At... has its own box
        if (kind.meaning == analysis::MarkMeaning::Split) {
            split.push_back(static_cast<int>(choices.size()));
            choices.push_back({std::string(kind.caption), [this, mark](text::AddressRange r, text::AddressRange second) {
                                   return session_.MarkSplit({r, mark, 0, second});
                               }});
            continue;
        }
        choices.push_back({std::string(kind.caption),
                           [this, mark](text::AddressRange r, text::AddressRange) { return session_.Mark(r, mark); }});
    }
    choices.push_back({"Entry Point", [this](text::AddressRange r, text::AddressRange) { return session_.AddEntry(r.first); }});
    choices.push_back({"Undefine", [this](text::AddressRange r, text::AddressRange) { return session_.Mark(r, std::nullopt); }});

    classlib::TextChoiceRequest request;
    request.caption = "Mark Range";
    request.textLabel = "&Range (START-END, addresses or labels):";
    request.listLabel = "&Kind:";
    for (const Choice& c : choices) request.rows.push_back(c.caption);
    if (const std::optional<Span> span = Selected())
        if (span->first < std::min<std::int64_t>(form_.Session.ProgramImage.BodyLength(),
                                                 0x10000 - form_.Session.ProgramImage.LoadAddress))
            if (const std::optional<text::AddressRange> range = RangeOf(*span))
                request.text = text::FormatRange(range->first, range->last);
    request.selected = lastRangeKind_;
    request.check = [this](const std::string& text, int) {
        text::AddressRange unused;
        return ReadRange(text, unused);
    };
    request.secondLabel = "&Second range (high bytes, or low for High/Low):";
    request.secondRows = split;
    request.checkSecond = [this](const classlib::TextChoice& answer) {
        text::AddressRange first, second;
        ReadRange(answer.text, first);
        if (std::string why = ReadRange(answer.second, second); !why.empty()) return "Second range: " + why;
        const std::string why = analysis::CheckSplit(first, second);
        return why.empty() ? why : "The " + why.substr(4) + ".";
    };
    const std::optional<classlib::TextChoice> answer = classlib::CurrentModalResponder().AskTextChoice(request);
    form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason);
    if (!answer || answer->row < 0 || answer->row >= static_cast<int>(choices.size())) return;
    text::AddressRange range, second;
    if (!ReadRange(answer->text, range).empty()) return;
    if (std::find(split.begin(), split.end(), answer->row) != split.end() && !ReadRange(answer->second, second).empty()) return;
    lastRangeKind_ = answer->row;
    Shown(choices[static_cast<std::size_t>(answer->row)].apply(range, second), "", "", "");
}

void Workbench::RunsAtClick() {
    if (!form_.Session.ProgramImage.IsLoaded() || !form_.Navigation1->Navigator().Mapped()) return;
    classlib::TextChoiceRequest request;
    request.caption = "Runs At";
    request.textLabel = "&Range (START-END, addresses or labels):";
    request.listLabel = "&The range:";
    request.rows = {"Runs at the address below", "Runs where it is loaded"};
    request.secondLabel = "R&un address:";
    request.secondRows = {0};
    if (const std::optional<Span> span = Selected())
        if (span->first < std::min<std::int64_t>(form_.Session.ProgramImage.BodyLength(),
                                                 0x10000 - form_.Session.ProgramImage.LoadAddress))
            if (const std::optional<text::AddressRange> range = RangeOf(*span)) {
                request.text = text::FormatRange(range->first, range->last);
                // The address it runs at now, if it has one.
                for (const project::MarkedRange& r : session_.Current().Runs())
                    if (r.range.first <= range->first && range->first <= r.range.last)
                        request.secondText = Hex4(r.second.first);
            }
    request.check = [this](const std::string& text, int) {
        text::AddressRange unused;
        return ReadRange(text, unused);
    };
    const ListingNavigator& navigator = form_.Navigation1->Navigator();
    request.checkSecond = [this, &navigator](const classlib::TextChoice& answer) -> std::string {
        text::AddressRange range;
        ReadRange(answer.text, range);
        const std::optional<int> run = navigator.ParseAddress(answer.second);
        if (!run) {
            const std::string shown = project::OneLine(answer.second);
            return shown.empty() ? "Type the address the range runs at: $C000, C000 or 0xC000, or a label."
                                 : "\"" + shown + "\" is no address; type it as $C000, C000 or 0xC000, or a label.";
        }
        if (*run + (range.last - range.first) > 0xFFFF)
            return "At " + Hex4(static_cast<unsigned>(*run)) + " the range would run past $FFFF.";
        return {};
    };
    const std::optional<classlib::TextChoice> answer = classlib::CurrentModalResponder().AskTextChoice(request);
    form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason);
    text::AddressRange range;
    if (!answer || !ReadRange(answer->text, range).empty()) return;
    if (answer->row == 1) {
        Shown(session_.RunsAt(range, std::nullopt), "", "", "");
        return;
    }
    const std::optional<int> run = navigator.ParseAddress(answer->second);
    if (answer->row != 0 || !run) return;
    Shown(session_.RunsAt(range, static_cast<std::uint16_t>(*run)), "", "", "");
}

void Workbench::ImportLabelsClick() {
    if (!form_.Session.ProgramImage.IsLoaded()) return;
    classlib::TOpenDialog dialog(this);
    dialog.SetTitle("Import Labels");
    dialog.SetFilter("VICE label files (*.lbl *.vs *.labels)|*.lbl;*.vs;*.labels|All Files|*");
    if (!dialog.Execute()) return;
    std::string text, error;
    std::vector<text::UserText> names;
    for (const project::AddressText& t : session_.Current().Names()) names.push_back({t.address, t.text});
    if (!project::ReadTextFile(dialog.FileName(), text, error) ||
        !project::ImportViceLabels(text, dialog.FileName(), names, error)) {
        ShowNoticeBox({"Failed to Import the Labels!", "Import Labels", error});
        return;
    }
    Change([&](project::Project& p) {
        for (const text::UserText& n : names)
            if (!p.NameAt(n.address)) p.SetName(n.address, n.text);
    });
}

void Workbench::LabelsClick() {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!form_.Session.ProgramImage.IsLoaded() || !navigator.Mapped()) return;
    // The names as the listing shown has them: its labels, the machine's and
    // the constants, which follow the addresses.
    static const analysis::AnalysedProgram kNone;
    const korpel::listing::ListedProgram* listed = navigator.Listed();
    const analysis::AnalysedProgram& program = listed ? listed->program : kNone;
    struct Row {
        std::uint16_t address;
        std::string name;
        bool inBody;
        std::string value;  // a constant's, else empty
    };
    std::vector<Row> rows;
    for (const analysis::Label& l : program.labels) rows.push_back({l.address, l.name, true, {}});
    for (const analysis::Symbol& s : program.symbols) rows.push_back({s.address, s.name, false, {}});
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.address < b.address; });
    for (const analysis::Constant& c : program.constants) rows.push_back({c.value, c.name, false, c.text});
    if (rows.empty()) {
        navigator.Say("This listing has no labels.");
        return;
    }
    classlib::ListChoiceRequest request;
    request.caption = "Labels";
    request.heading = "Type to narrow the list; Return goes to the label.";
    request.fixedPitch = true;
    request.filtered = true;
    for (const Row& r : rows)
        request.rows.push_back(r.value.empty() ? Hex4(r.address) + "  " + r.name : "       " + r.name + " = " + r.value);
    const std::optional<int> chosen = classlib::CurrentModalResponder().AskChoice(request);
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(rows.size())) return;
    const Row& row = rows[static_cast<std::size_t>(*chosen)];
    if (row.inBody) {
        navigator.GoToAddress(Hex4(row.address));
    } else {
        // A name of the machine: its definition at the top.
        if (const korpel::listing::NamedLine* named = navigator.Map().SymbolLine(row.name)) navigator.Visit(named->line);
    }
    form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason);
}

}  // namespace korpel::ui
