#include "shape_view.h"

#include <QLineEdit>
#include <QSettings>
#include <Qsci/qsciscintilla.h>

#include "flow_arrows_margin.h"
#include "graphics_view.h"
#include "hex_pane.h"
#include "listing/flow_arrows.h"
#include "listing/listed_program.h"
#include "listing_navigation.h"
#include "main_window.h"
#include "menu_items.h"
#include "program_map_strip.h"
#include "routines_window.h"
#include "run_commands.h"
#include "workbench.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

const QString kArrowsKey = QStringLiteral("view/flowArrows");
const QString kHexKey = QStringLiteral("view/hexDump");

QSettings Settings() { return QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")); }

classlib::TMenuItem* NewItem(ShapeView* owner, classlib::TMenuItem* parent, int index, const char* caption,
                             void (ShapeView::*handler)(), const QKeySequence& key = {}) {
    return NewMenuItem(owner, parent, index, caption, [owner, handler] { (owner->*handler)(); }, key);
}

// The first item on or after `line`: a label or note line belongs to the
// item below it.
const listing::ListedItem* ItemFromLine(const listing::ListingMap& map, std::int64_t line) {
    const auto& items = map.Items();
    auto it = std::lower_bound(items.begin(), items.end(), line,
                               [](const listing::ListedItem& item, std::int64_t l) { return item.line < l; });
    return it == items.end() ? nullptr : &*it;
}

std::span<const std::uint8_t> Body(const program::ProgramImage& image) {
    if (!image.IsLoaded()) return {};
    return *image.Body;
}

}  // namespace

ShapeView::ShapeView(TForm1& form)
    : TComponent(&form), form_(form), arrows_(new FlowArrowsMargin(*form.RichEdit1->Editor())), hex_(new HexPane()) {
    // With the analysis's options, after Trace by Running.
    ShowReferences1 = NewItem(this, form.Options1, form.Options1->IndexOf(form.Run1->TraceByRunning1) + 1, "Show References",
                              &ShapeView::ShowReferencesClick);
    ListingNavigation& navigation = *form.Navigation1;
    Routines1 = NewItem(this, navigation.Search1, navigation.Search1->IndexOf(form.Workbench1->Labels1) + 1,
                        "Routines...", &ShapeView::RoutinesClick, QKeySequence(Qt::CTRL | Qt::Key_R));
    classlib::TMenuItem* view = form.Graphics1->View1;
    FlowArrows1 = NewItem(this, view, -1, "Flow Arrows", &ShapeView::FlowArrowsClick);
    HexDump1 = NewItem(this, view, -1, "Hex Dump", &ShapeView::HexDumpClick);

    QsciScintilla* editor = form.RichEdit1->Editor();
    hex_->View().setFont(editor->font());
    navigation.SetBesideView(hex_, [this] { return hex_->WidthFor(); });
    hex_->onWidthChanged = [this] { LayOut(); };
    hex_->View().onClicked = [this](std::int64_t offset) { GoToOffset(offset); };
    hex_->View().onSelected = [this](std::int64_t first, std::int64_t last) { SelectBytes(first, last); };

    // After the graphics' own, which the navigation held first.
    std::function<void()> before = navigation.onListingChanged;
    navigation.onListingChanged = [this, before] {
        if (before) before();
        ListingChanged();
    };
    QObject::connect(editor, &QsciScintilla::cursorPositionChanged, hex_, [this](int, int) { CursorMoved(); });
    QObject::connect(editor, &QsciScintilla::selectionChanged, hex_, [this] { SelectionChanged(); });

    const QSettings settings = Settings();
    if (settings.value(kArrowsKey, false).toBool()) FlowArrowsClick();
    if (settings.value(kHexKey, false).toBool()) HexDumpClick();
}

ShapeView::~ShapeView() = default;

void ShapeView::FocusView() { form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason); }

void ShapeView::LayOut() { form_.Navigation1->LayOutBelowView(); }

void ShapeView::ShowReferencesClick() {
    const bool on = !ShowReferences1->Checked();
    ShowReferences1->SetChecked(on);
    form_.Session.ListingOptions.ShowReferences = on ? 1 : 0;
    if (!RerenderListing(form_)) {
        ShowReferences1->SetChecked(!on);
        form_.Session.ListingOptions.ShowReferences = on ? 0 : 1;
    }
}

void ShapeView::FlowArrowsClick() {
    const bool on = !FlowArrows1->Checked();
    FlowArrows1->SetChecked(on);
    Settings().setValue(kArrowsKey, on);
    arrows_->SetShown(on);
    if (on && arrowsStale_) ListingChanged();
}

void ShapeView::HexDumpClick() {
    const bool on = !HexDump1->Checked();
    HexDump1->SetChecked(on);
    Settings().setValue(kHexKey, on);
    hex_->setVisible(on);
    LayOut();
    if (on) {
        ListingChanged();
        CursorMoved();
        SelectionChanged();
    }
}

void ShapeView::ListingChanged() {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    const listing::ListingMap* map = navigator.Mapped() ? &navigator.Map() : nullptr;
    arrowsStale_ = true;
    if (FlowArrows1->Checked()) {
        // The arrows of a listing are found once, when they are first shown.
        arrows_->SetArrows(map ? std::make_shared<const listing::FlowArrows>(*map, Body(form_.Session.ProgramImage)) : nullptr);
        arrowsStale_ = false;
    }
    if (!hex_->isHidden()) {
        hex_->View().SetProgram(form_.Session.ProgramImage.LoadAddress, Body(form_.Session.ProgramImage), map,
                                graphics::UserMarks(form_.Session.ListingOptions, form_.Session.ProgramImage.LoadAddress));
        CursorMoved();
    }
    if (routines_ && routines_->isVisible() && !FillRoutines()) routines_->hide();
}

void ShapeView::CursorMoved() {
    if (hex_->isHidden()) return;
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    const listing::ListedItem* item = navigator.Mapped() ? ItemFromLine(navigator.Map(), navigator.CursorLine()) : nullptr;
    if (item)
        hex_->View().ShowCursor(item->offset, item->offset + std::max<std::uint32_t>(1, item->length) - 1);
    else
        hex_->View().ShowCursor(1, 0);
}

void ShapeView::SelectionChanged() {
    if (hex_->isHidden() || selecting_) return;
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    QsciScintilla* view = form_.RichEdit1->Editor();
    const long start = view->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = view->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (start == end || !navigator.Mapped()) {
        hex_->View().SetSelection(1, 0);
        return;
    }
    const listing::ListingMap& map = navigator.Map();
    long first = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    long last = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    // A selection that ends at the start of a line takes none of it.
    if (last > first && view->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last)) == end) --last;
    const auto& items = map.Items();
    auto from = std::lower_bound(items.begin(), items.end(), first,
                                 [](const listing::ListedItem& item, std::int64_t l) { return item.line < l; });
    auto to = std::upper_bound(items.begin(), items.end(), last,
                               [](std::int64_t l, const listing::ListedItem& item) { return l < item.line; });
    if (from == items.end() || to == items.begin() || from >= to) {
        hex_->View().SetSelection(1, 0);
        return;
    }
    --to;
    hex_->View().SetSelection(from->offset, to->offset + std::max<std::uint32_t>(1, to->length) - 1);
}

void ShapeView::SelectBytes(std::int64_t first, std::int64_t last) {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Mapped()) return;
    const listing::ListedItem* from = navigator.Map().ItemCovering(first);
    const listing::ListedItem* to = navigator.Map().ItemCovering(last);
    if (!from || !to) return;
    QsciScintilla* view = form_.RichEdit1->Editor();
    const long anchor = view->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(from->line));
    const long caret = view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(to->line));
    selecting_ = true;
    view->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    selecting_ = false;
}

void ShapeView::GoToOffset(std::int64_t offset) {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    const listing::ListedItem* item = navigator.Mapped() ? navigator.Map().ItemCovering(offset) : nullptr;
    if (!item) {
        navigator.Say("The listing holds no byte there");
        return;
    }
    navigator.Visit(item->line);
}

bool ShapeView::FillRoutines() {
    const listing::ListedProgram* listed = form_.Navigation1->Navigator().Listed();
    if (!listed || !routines_) return false;
    std::vector<RoutineRow> rows;
    rows.reserve(listed->routines.size());
    for (const analysis::Routine& r : listed->routines)
        rows.push_back({r.label >= 0 ? listed->program.labels[static_cast<std::size_t>(r.label)].name : std::string(),
                        r.address, r.length, r.callers, r.offset});
    routines_->SetRoutines(rows);
    return true;
}

void ShapeView::RoutinesClick() {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    if (!navigator.Listed()) {
        if (routines_) routines_->hide();
        navigator.Say(form_.Session.ProgramImage.IsLoaded()
                          ? "The routines come from the analysis: Options > Analyze Code and Data lists them."
                          : "No program is loaded.");
        return;
    }
    if (!routines_) {
        routines_ = new RoutinesWindow(form_.QtWindow());
        auto goTo = [this](std::int64_t offset) {
            routines_->hide();
            GoToOffset(offset);
            FocusView();
        };
        routines_->onGoTo = goTo;
        routines_->onFindReferences = [this, goTo](std::int64_t offset) {
            goTo(offset);
            form_.Navigation1->FindReferencesClick();
        };
    }
    FillRoutines();
    if (!routines_->isVisible()) {
        routines_->Filter().clear();
        routines_->show();
    }
    routines_->raise();
    routines_->activateWindow();
    routines_->Filter().setFocus(Qt::OtherFocusReason);
}

}  // namespace korpel::ui
