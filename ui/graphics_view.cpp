#include "graphics_view.h"

#include <QSettings>
#include <Qsci/qsciscintilla.h>

#include "graphics_panel.h"
#include "listing_navigation.h"
#include "machines/machine_choice.h"
#include "main_window.h"
#include "program_map_strip.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

const QString kMapKey = QStringLiteral("graphics/map");

classlib::TMenuItem* NewItem(GraphicsView* owner, classlib::TMenuItem* parent, const char* caption,
                             void (GraphicsView::*handler)()) {
    auto* item = new classlib::TMenuItem(owner);
    item->SetCaption(caption);
    if (handler) item->OnClick = [owner, handler](classlib::TObject*) { (owner->*handler)(); };
    if (parent) parent->Add(item);
    return item;
}

// The first item on or after `line`: a label or heading line belongs to
// the item below it.
const listing::ListedItem* ItemFromLine(const listing::ListingMap& map, std::int64_t line) {
    const auto& items = map.Items();
    auto it = std::lower_bound(items.begin(), items.end(), line,
                               [](const listing::ListedItem& item, std::int64_t l) { return item.line < l; });
    return it == items.end() ? nullptr : &*it;
}

// The panel's mode for a picture of the listing.
graphics::PictureMode ModeOf(const analysis::PictureRange& picture) {
    using Kind = analysis::PictureRange::Kind;
    using Mode = graphics::PictureMode;
    switch (picture.kind) {
        case Kind::Sprites: return picture.multicolour ? Mode::SpritesMc : Mode::Sprites;
        case Kind::Characters: return picture.multicolour ? Mode::CharsMc : Mode::Chars;
        case Kind::Bitmap: break;
    }
    return picture.multicolour ? Mode::BitmapMc : Mode::Bitmap;
}

}  // namespace

GraphicsView::GraphicsView(TForm1& form)
    : TComponent(&form), form_(form), panel_(new GraphicsPanel()), strip_(new ProgramMapStrip(*form.RichEdit1->Editor())) {
    classlib::TMenuItem* bar = form.MainMenu1->Items();
    View1 = new classlib::TMenuItem(this);
    View1->SetCaption("View");
    bar->Insert(bar->IndexOf(form.Navigation1->Search1), View1);
    Graphics1 = NewItem(this, View1, "Graphics", &GraphicsView::GraphicsClick);
    ProgramMap1 = NewItem(this, View1, "Program Map", &GraphicsView::ProgramMapClick);

    panel_->memory = [this] {
        if (!form_.Session.ProgramImage.IsLoaded()) return graphics::MemoryView{};
        return graphics::MemoryView{form_.Session.ProgramImage.LoadAddress, *form_.Session.ProgramImage.Body};
    };
    panel_->screenSize = [this] {
        static const std::vector<std::uint8_t> kNoBody;
        const korpel::program::ProgramImage& image = form_.Session.ProgramImage;
        const machines::Machine& machine =
            machines::ChooseMachine(form_.Session.ListingOptions.Machine, image.LoadAddress, image.Body ? *image.Body : kNoBody)
                .Get();
        return machine.columns != 0 ? std::pair<int, int>(machine.columns, machine.rows) : std::pair<int, int>(40, 25);
    };
    panel_->onChosen = [this](int address) {
        ListingNavigator& navigator = form_.Navigation1->Navigator();
        if (!navigator.Mapped()) return;
        const std::optional<std::int64_t> offset = navigator.Map().OffsetOfAddress(address);
        const listing::ListedItem* item = offset ? navigator.Map().ItemCovering(*offset) : nullptr;
        if (!item) {
            navigator.Say("The listing holds no byte at that address");
            return;
        }
        navigator.Visit(item->line);
    };
    panel_->onClosed = [this] {
        Graphics1->SetChecked(false);
        form_.Navigation1->LayOutBelowView();
        FocusView();
    };
    form.Navigation1->AddBelowView(panel_);
    form.Navigation1->onListingChanged = [this] { ListingChanged(); };

    strip_->onMoveTo = [this](std::int64_t line) {
        QsciScintilla* view = form_.RichEdit1->Editor();
        const long shown = view->SendScintilla(Sci::SCI_LINESONSCREEN);
        view->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max<std::int64_t>(0, line - shown / 2)));
    };
    QsciScintilla* view = form.RichEdit1->Editor();
    QObject::connect(view, &QsciScintilla::cursorPositionChanged, panel_, [this](int, int) { CursorMoved(); });

    const bool map = QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")).value(kMapKey, false).toBool();
    ProgramMap1->SetChecked(map);
    strip_->SetShown(map);
}

void GraphicsView::FocusView() { form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason); }

void GraphicsView::GraphicsClick() {
    if (!panel_->isHidden()) {
        panel_->Close();
        return;
    }
    Graphics1->SetChecked(true);
    panel_->show();
    form_.Navigation1->LayOutBelowView();
    CursorMoved();
    panel_->Canvas()->setFocus(Qt::OtherFocusReason);
}

void GraphicsView::ProgramMapClick() {
    const bool on = !ProgramMap1->Checked();
    ProgramMap1->SetChecked(on);
    strip_->SetShown(on);
    QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")).setValue(kMapKey, on);
}

void GraphicsView::ListingChanged() {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    strip_->SetListing(navigator.Mapped() ? &navigator.Map() : nullptr,
                       graphics::UserMarks(form_.Session.ListingOptions, form_.Session.ProgramImage.LoadAddress));
    CursorMoved();
}

void GraphicsView::CursorMoved() {
    if (panel_->isHidden()) return;
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    const listing::ListedItem* item = navigator.Mapped() ? ItemFromLine(navigator.Map(), navigator.CursorLine()) : nullptr;
    const analysis::PictureRange* picture = item ? navigator.Map().PictureCovering(item->offset) : nullptr;
    if (picture) {
        // From the first byte of the sprite or character the cursor is in,
        // or of the bitmap.
        const graphics::PictureMode mode = ModeOf(*picture);
        const std::int64_t bytes = graphics::HasItems(mode) ? graphics::ItemBytes(mode) : 0;
        const std::int64_t first = bytes == 0 ? picture->start : picture->start + (item->offset - picture->start) / bytes * bytes;
        panel_->ShowPicture(mode, navigator.Map().AddressOf(first));
    } else if (item)
        panel_->ShowFrom(navigator.Map().AddressOf(item->offset));
    else
        panel_->Redraw();
}

}  // namespace korpel::ui
