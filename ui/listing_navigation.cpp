/*
 * Ties the commands for reading a listing to the main form: it builds the menu items, the strip
 * under the view and one event filter, and passes what they ask for to `navigator_`, which moves
 * the cursor. Control comes in through a menu item, a filtered Qt event or a callback of the find
 * bar or the references. A rendering ends in Rendered, which brings the navigator, the lexer and
 * the references into step with the new listing. Whatever shows or hides a part under or beside
 * the view has to call LayOutBelowView, which divides the design area between the parts.
 */
#include "listing_navigation.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include "control.h"
#include "event_dispatch.h"
#include "find_bar.h"
#include "opening/name_meaning.h"
#include "listing_lexer.h"
#include "main_window.h"
#include "notice_box.h"
#include "references_panel.h"
#include "workbench.h"
#include "text/address_text.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

// The strip under the view that holds the find bar and the references.
class BelowView : public classlib::TControl {
public:
    // SetBesideView wraps its pane in this class too, so nothing here may assume that the control
    // lies under the view.
    BelowView(classlib::TComponent* owner, QWidget* widget) : TControl(owner, widget) {}
};

// The view's design bounds (left 5, top 0, width 406, height 221).
constexpr int kViewLeft = 5, kViewWidth = 406, kViewHeight = 221;
// Added to the strip's height while the references show. With nothing else in the strip, the view
// keeps 221 - 130 = 91.
constexpr int kReferencesHeight = 130;
// The least a panel from AddBelowView gets; a larger minimumHeight of its own wins.
constexpr int kPanelHeight = 150;

// The length is asked first because SCI_GETLINE fills a buffer that the caller has sized and adds
// no terminating zero. That length counts the line's end characters, which are then stripped:
// "NOP\r\n" arrives as 5 bytes and is returned as 3.
std::string LineText(QsciScintilla& view, std::int64_t line) {
    const long length = view.SendScintilla(Sci::SCI_LINELENGTH, static_cast<unsigned long>(line));
    std::string text(static_cast<std::size_t>(std::max(0L, length)), '\0');
    if (length > 0) view.SendScintilla(Sci::SCI_GETLINE, static_cast<unsigned long>(line), text.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// "&" in a file name is no access-key mark.
std::string Escaped(const std::string& text) {
    // Qt shows a doubled sign as a single one, so "R&D.prg" has to become "R&&D.prg".
    std::string out;
    for (char c : text) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

// An empty result means the data holds no local file, and the event filter then leaves the event
// to the widget. Of several files only the first counts.
std::string FirstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
    return {};
}

}  // namespace

// Mouse buttons, Ctrl+click, dropped files and palette changes, seen on
// the view and the window.
class ListingNavigation::Events : public QObject {
public:
    // The reference stays good for the filter's whole life: the owner holds the filter in
    // `events_`, its last member, which is destroyed before the navigator and the other members
    // that the handlers use.
    explicit Events(ListingNavigation& owner) : owner_(owner) {}

protected:
    // Returning true keeps an event from the watched object, while a case that breaks lets it
    // through. The same filter sits on the viewport, the editor and the window, so a case meant
    // for one of them has to compare `watched`.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // The press ends here. Passed on, it could climb from the view to the window,
                // which has this same filter, and go back a second time.
                if (mouse->button() == Qt::BackButton) {
                    classlib::Dispatch([&] { owner_.BackClick(); });
                    return true;
                }
                if (mouse->button() == Qt::ForwardButton) {
                    classlib::Dispatch([&] { owner_.ForwardClick(); });
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                QsciScintilla* view = owner_.form_.RichEdit1->Editor();
                if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier) &&
                    watched == view->viewport()) {
                    // The point is in the viewport's coordinates, which is why `watched` must be
                    // the viewport. Scintilla gives the position nearest to the point, so a click
                    // in the blank space after a line's text still follows that line.
                    const QPoint at = mouse->position().toPoint();
                    const long pos = view->SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                                                         static_cast<long>(at.y()));
                    const long line = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
                    // After the view has taken the click, which would move the
                    // cursor again.
                    QTimer::singleShot(0, this, [this, line] {
                        // The line was found before the delay and is captured by value, so it does
                        // not matter where the cursor stands by now. With the filter as the
                        // timer's context, nothing runs once the filter is gone.
                        classlib::Dispatch([&] { owner_.navigator_.Follow(line); });
                    });
                }
                break;
            }
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // Both the enter and the move event derive from QDropEvent, so one cast serves the
                // two cases. The move has to be accepted as well as the enter, or the drop could
                // be refused on the way.
                auto* drag = static_cast<QDropEvent*>(event);
                if (!FirstLocalFile(drag->mimeData()).empty()) {
                    drag->acceptProposedAction();
                    return true;
                }
                break;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                // Taken before the editor sees it, so that the file is opened instead of reaching
                // the editor's own handling of dropped data.
                const std::string file = FirstLocalFile(drop->mimeData());
                if (!file.empty()) {
                    drop->acceptProposedAction();
                    classlib::Dispatch([&] { owner_.OpenDropped(file); });
                    return true;
                }
                break;
            }
            case QEvent::KeyPress:
                // Escape in the view closes what lies under it, the
                // references first.
                if (watched == owner_.form_.RichEdit1->Editor() &&
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                    static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
                    // One press closes one thing: with both open, the first Escape takes the
                    // references and the second the find bar. With neither open, the key goes on
                    // to the editor.
                    if (!owner_.references_->isHidden()) {
                        owner_.references_->Close();
                        return true;
                    }
                    if (!owner_.findBar_->isHidden()) {
                        owner_.findBar_->Close();
                        return true;
                    }
                }
                break;
            case QEvent::PaletteChange:
                // The colours were read from the palette when they were last applied, so a switch
                // to a dark theme, for one, needs them read again.
                if (watched == owner_.form_.RichEdit1->Editor()) owner_.ApplyColours();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ListingNavigation& owner_;
};

namespace {

// A negative index appends: -1 in a menu of three items becomes index 3. Without a handler the
// item gets no OnClick, as submenus and separators need none, and an empty key sets no shortcut.
classlib::TMenuItem* NewItem(ListingNavigation* owner, classlib::TMenuItem* parent, int index, const char* caption,
                             void (ListingNavigation::*handler)(), const QKeySequence& key = {}) {
    auto* item = new classlib::TMenuItem(owner);
    item->SetCaption(caption);
    if (handler) item->OnClick = [owner, handler](classlib::TObject*) { (owner->*handler)(); };
    if (!key.isEmpty()) item->SetShortCut(key);
    if (parent) parent->Insert(index < 0 ? parent->Count() : index, item);
    return item;
}

}  // namespace

// The form must already have its view, status bar and menus, since the navigator binds to the
// first two at once and the new items are placed among the existing ones.
ListingNavigation::ListingNavigation(TForm1& form)
    : TComponent(&form),
      form_(form),
      navigator_(*form.RichEdit1->Editor(), *form.StatusBar1->QtStatusBar(), form.Session.ProgramImage),
      findBar_(new FindBar()),
      references_(new ReferencesPanel()),
      lexer_(new ListingLexer()),
      events_(std::make_unique<Events>(*this)) {
    using Self = ListingNavigation;
    // File: the new commands sit after Open..., so the specified items keep
    // their order; Reload brings its own access key and takes none of theirs.
    OpenRecent1 = NewItem(this, form.File1, form.File1->IndexOf(form.Open1) + 1, "Open Recent", nullptr);
    // The places are found from the neighbouring items, not fixed: with Open... at 1, Open Recent
    // lands at 2 and Reload at 3.
    Reload1 = NewItem(this, form.File1, form.File1->IndexOf(OpenRecent1) + 1, "Re&load", &Self::ReloadClick,
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // Starts in the state Save As has at this moment; ProgramLoaded enables it later.
    Reload1->SetEnabled(form.SaveAs1->Enabled());

    NewItem(this, form.Options1, -1, "-", nullptr);
    SyntaxColours1 = NewItem(this, form.Options1, -1, "Syntax Colours", &Self::SyntaxColoursClick);
    // This mark is the only record of whether colours are on, and ApplyColours reads it, so it
    // must be set before the call at the end of the constructor.
    SyntaxColours1->SetChecked(true);

    classlib::TMenuItem* bar = form.MainMenu1->Items();
    // Inserting at the index of Help puts Search just before it: with Help at 3, Search takes 3
    // and Help moves to 4.
    Search1 = NewItem(this, bar, bar->IndexOf(form.Help1), "Search", nullptr);
    Find1 = NewItem(this, Search1, -1, "Find...", &Self::FindClick, QKeySequence(Qt::CTRL | Qt::Key_F));
    FindNext1 = NewItem(this, Search1, -1, "Find Next", &Self::FindNextClick, QKeySequence(Qt::Key_F3));
    FindPrevious1 =
        NewItem(this, Search1, -1, "Find Previous", &Self::FindPreviousClick, QKeySequence(Qt::SHIFT | Qt::Key_F3));
    NewItem(this, Search1, -1, "-", nullptr);
    GoToAddress1 =
        NewItem(this, Search1, -1, "Go to Address...", &Self::GoToAddressClick, QKeySequence(Qt::CTRL | Qt::Key_G));
    Follow1 = NewItem(this, Search1, -1, "Follow", &Self::FollowClick, QKeySequence(Qt::Key_F12));
    Back1 = NewItem(this, Search1, -1, "Back", &Self::BackClick, QKeySequence(Qt::ALT | Qt::Key_Left));
    Forward1 = NewItem(this, Search1, -1, "Forward", &Self::ForwardClick, QKeySequence(Qt::ALT | Qt::Key_Right));
    NewItem(this, Search1, -1, "-", nullptr);
    FindReferences1 = NewItem(this, Search1, -1, "Find References", &Self::FindReferencesClick,
                              QKeySequence(Qt::SHIFT | Qt::Key_F12));

    // One column holds the find bar and the panels, so the form has a single control to place. The
    // references have a stretch factor and the find bar has none, so spare height goes to the
    // references.
    auto* strip = new QWidget();
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    layout->addWidget(references_, 1);
    auto* below = new BelowView(this, strip);
    below->SetParent(&form);
    below->SetAnchors(classlib::akLeft | classlib::akRight | classlib::akBottom);
    belowView_ = below;
    findBar_->onFind = [this](const std::string& text, bool forward, bool matchCase) {
        navigator_.Find(text, forward, matchCase);
    };
    // LayOutBelowView measures what is not hidden, so the bar must be hidden before it calls this.
    // Without the new layout its space would stay empty.
    findBar_->onClosed = [this] {
        LayOutBelowView();
        FocusView();
    };
    // Visit records the place being left, so Back returns from a chosen reference.
    references_->onChosen = [this](std::int64_t line) {
        navigator_.Visit(line);
        FocusView();
    };
    references_->onClosed = [this] {
        LayOutBelowView();
        FocusView();
    };
    LayOutBelowView();

    QsciScintilla* view = form.RichEdit1->Editor();
    // Mouse events over the text arrive at the viewport, keys and palette changes at the editor,
    // and drops elsewhere at the window, so all three are watched.
    view->viewport()->installEventFilter(events_.get());
    view->installEventFilter(events_.get());
    form.QtWindow()->installEventFilter(events_.get());
    // Without this Qt sends the window no drag or drop events.
    form.QtWindow()->setAcceptDrops(true);
    // The view owns the lexer from here on and deletes it with its other children. The lexer
    // therefore outlasts a spell without colours and can be set again.
    lexer_->setParent(view);
    // The font the listing was given, which a view without a lexer would
    // otherwise lose.
    listingFont_ = view->font();
    // Listing lines keep their columns in the panel too.
    references_->List()->setFont(listingFont_);
    // Needs the check mark and `listingFont_`, both set by now.
    ApplyColours();
    RebuildRecent();
}

// The event filter goes with `events_`; Qt forgets a filter that is deleted.
ListingNavigation::~ListingNavigation() = default;

// The columns are set first, for any outcome. The listing flag has to wait for the navigator,
// which only then knows whether the view holds a mapped listing.
void ListingNavigation::Rendered(korpel::listing::RenderOutcome outcome, const std::string& fileName) {
    lexer_->SetColumns(form_.Session.ListingOptions.ShowAddresses != 0, form_.Session.ListingOptions.ShowRawBytes != 0);
    navigator_.Rendered(outcome, fileName);
    lexer_->SetListing(navigator_.Mapped());
    // The entries carry line numbers of the listing they were found in, which a new rendering may
    // shift.
    if (!references_->isHidden()) references_->Close();
}

// Rendered does not call the listeners itself, so a rendering needs this call after it for them to
// hear of the change.
void ListingNavigation::PlaceRestored() {
    if (onListingChanged) onListingChanged();
}

// The path goes into the list before RebuildRecent, which copies the list into the menu.
void ListingNavigation::ProgramLoaded(const std::string& path) {
    recent_.Add(path);
    RebuildRecent();
    Reload1->SetEnabled(true);
    if (onListingChanged) onListingChanged();
}

// The casts rely on the constructor, which made the strip a BelowView around a widget with a
// QVBoxLayout. The layout makes the strip the panel's parent, while `panels_` keeps a plain
// pointer, so a panel must not be deleted while layouts still run.
void ListingNavigation::AddBelowView(QWidget* panel) {
    auto* strip = static_cast<BelowView*>(belowView_)->QtWidget();
    static_cast<QVBoxLayout*>(strip->layout())->addWidget(panel, 1);
    panels_.push_back(panel);
    LayOutBelowView();
}

void ListingNavigation::FocusView() { form_.RichEdit1->Editor()->setFocus(Qt::OtherFocusReason); }

// Adds up the heights of the parts in use, sets the strip against the bottom of the design area
// and leaves the rest to the view. With a find bar of 30 and the references open, the height is
// 160: the strip starts at 221 - 160 = 61 and the view is 61 high.
void ListingNavigation::LayOutBelowView() {
    int height = 0;
    // isHidden tells whether the part itself was hidden. isVisible would also be false while the
    // strip or the window is not showing, and the strip could then never open again.
    if (!findBar_->isHidden()) height += findBar_->sizeHint().height();
    if (!references_->isHidden()) height += kReferencesHeight;
    // A panel with a minimum of 180 gets 180, one with a minimum of 60 gets 150.
    for (QWidget* panel : panels_)
        if (!panel->isHidden()) height += std::max(kPanelHeight, panel->minimumHeight());
    auto* below = static_cast<BelowView*>(belowView_);
    below->QtWidget()->setVisible(height > 0);
    below->SetBounds(kViewLeft, kViewHeight - height, kViewWidth, height);
    // `besideWidth_` is empty until SetBesideView has run, and calling an empty std::function
    // throws, so the width is asked only when `beside` holds.
    const bool beside = besideView_ && !besideView_->QtWidget()->isHidden();
    const int width = beside ? besideWidth_() : 0;
    // A pane 120 wide starts at 5 + 406 - 120 = 291, and the view keeps 286. The pane ends above
    // the strip, which runs the full width.
    if (beside) besideView_->SetBounds(kViewLeft + kViewWidth - width, 0, width, kViewHeight - height);
    form_.RichEdit1->SetBounds(kViewLeft, 0, kViewWidth - width, kViewHeight - height);
}

// The width is a function because it is asked again at each layout, so the owner can change it in
// between. The pane starts hidden and takes no room until its owner shows it and asks for a
// layout.
void ListingNavigation::SetBesideView(QWidget* pane, std::function<int()> width) {
    auto* control = new BelowView(this, pane);
    control->SetParent(&form_);
    control->SetAnchors(classlib::akTop | classlib::akRight | classlib::akBottom);
    pane->hide();
    besideView_ = control;
    besideWidth_ = std::move(width);
}

// Can be called again at any time: it reads the check mark and the palette afresh and brings the
// view into line with them.
void ListingNavigation::ApplyColours() {
    QsciScintilla* view = form_.RichEdit1->Editor();
    if (!SyntaxColours1->Checked()) {
        // The lexer has to go first, since QScintilla ignores setFont, setColor and setPaper while
        // one is set.
        if (view->lexer()) view->setLexer(nullptr);
        // Plain text in the listing's own font and the palette's colours,
        // as the lexer's default style has them.
        const QColor text = view->palette().color(QPalette::Text);
        const QColor base = view->palette().color(QPalette::Base);
        view->setFont(listingFont_);
        view->setColor(text);
        view->setPaper(base);
        // The default style too (it fills the view past the lines' ends),
        // and every style the text still carries from the colours.
        view->SendScintilla(Sci::SCI_STYLESETFORE, static_cast<unsigned long>(Sci::STYLE_DEFAULT), text);
        view->SendScintilla(Sci::SCI_STYLESETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT), base);
        // Copies the default style over every other style, so the default must have its font and
        // colours by now. The call after it sets the styles stored with the text back to 0.
        view->SendScintilla(Sci::SCI_STYLECLEARALL);
        view->SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE);
        return;
    }
    // The look is set before the lexer is attached, so the view takes over finished colours. A
    // lexer that is already attached is not set again.
    lexer_->SetLook(view->palette(), listingFont_);
    if (view->lexer() != lexer_) view->setLexer(lexer_);
}

// The bar must be open before the layout, which gives no height to hidden parts.
void ListingNavigation::FindClick() {
    findBar_->Open();
    LayOutBelowView();
    findBar_->Edit()->setFocus(Qt::ShortcutFocusReason);
}

void ListingNavigation::FindNextClick() {
    // With nothing to search for yet, F3 opens the bar instead. Otherwise the bar's text is used
    // whether or not the bar is showing.
    if (findBar_->Text().empty()) return FindClick();
    navigator_.Find(findBar_->Text(), true, findBar_->MatchCase());
}

void ListingNavigation::FindPreviousClick() {
    if (findBar_->Text().empty()) return FindClick();
    navigator_.Find(findBar_->Text(), false, findBar_->MatchCase());
}

void ListingNavigation::GoToAddressClick() {
    navigator_.AskAndGoToAddress();
    FocusView();
}

void ListingNavigation::FollowClick() { navigator_.Follow(); }

void ListingNavigation::BackClick() { navigator_.Back(); }

void ListingNavigation::ForwardClick() { navigator_.Forward(); }

// Without an address, ReferenceLines has already said why and the panel stays as it is. An address
// without lines is an answer too: nothing refers to it.
void ListingNavigation::FindReferencesClick() {
    std::vector<std::int64_t> lines;
    const std::optional<int> address = navigator_.ReferenceLines(lines);
    if (!address) return;
    // Nothing to list: the status bar says so, and a panel left open from
    // another address would mislead.
    if (lines.empty()) {
        if (!references_->isHidden()) references_->Close();
        return;
    }
    QsciScintilla& view = *form_.RichEdit1->Editor();
    std::vector<std::pair<std::int64_t, std::string>> entries;
    entries.reserve(lines.size());
    for (std::int64_t line : lines) entries.emplace_back(line, LineText(view, line));
    const std::string hex = text::FormatAddress(static_cast<unsigned>(*address));
    const std::string title = lines.size() == 1 ? std::string("1 line refers to ") + hex
                                                : std::to_string(lines.size()) + " lines refer to " + hex;
    references_->Show(title, entries);
    LayOutBelowView();
    references_->List()->setFocus(Qt::OtherFocusReason);
}

// The mark is flipped first, because ApplyColours acts on what it finds there.
void ListingNavigation::SyntaxColoursClick() {
    SyntaxColours1->SetChecked(!SyntaxColours1->Checked());
    ApplyColours();
}

void ListingNavigation::ReloadClick() {
    if (!form_.Session.ProgramImage.IsLoaded()) return;
    // The rendering keeps the reader's place, as for an option toggled.
    const std::string path = form_.Session.ProgramImage.FileName;
    OpenProgramFile(form_, path, OpenAs::Named);
}

// `path` is opened just as the list holds it; the name worked out from it serves only to test that
// the file exists.
void ListingNavigation::OpenRecentFile(const std::string& path) {
    // The file that must still be there: the program file, or the image.
    const std::string file = opening::MeaningOfName(path, opening::NameSource::StartUp).path;
    if (!QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(file)))) {
        recent_.Remove(path);
        RebuildRecent();
        ShowNoticeBox({"File Not Found", "Open Recent",
                       path + ": it no longer exists, so it was taken off the list of recent files"});
        return;
    }
    // Asked only once the file is known to exist, so nobody gives up work for a file that cannot
    // be opened.
    if (!form_.Workbench1->MayDiscard()) return;
    OpenProgramFile(form_, path, OpenAs::Named);
}

// A refusal from the workbench ends the drop with the present program still open.
void ListingNavigation::OpenDropped(const std::string& path) {
    if (!form_.Workbench1->MayDiscard()) return;
    OpenProgramFile(form_, path, OpenAs::Chosen);
}

// The first call makes kMaxFiles items; later calls change only their captions and visibility. An
// item knows just its index and looks up the path when it is clicked.
void ListingNavigation::RebuildRecent() {
    // The items stay and only change, since the one chosen may be running.
    if (OpenRecent1->Count() == 0) {
        for (std::size_t i = 0; i < RecentFiles::kMaxFiles; ++i) {
            auto* item = new classlib::TMenuItem(this);
            item->OnClick = [this, i](classlib::TObject*) {
                // Passes a copy, because OpenRecentFile may call RebuildRecent, which overwrites
                // `recentShown_`, and still needs the path afterwards for its notice.
                if (i < recentShown_.size()) OpenRecentFile(std::string(recentShown_[i]));
            };
            OpenRecent1->Add(item);
        }
    }
    recentShown_ = recent_.Files();
    for (std::size_t i = 0; i < RecentFiles::kMaxFiles; ++i) {
        classlib::TMenuItem* item = OpenRecent1->Items(static_cast<int>(i));
        const bool shown = i < recentShown_.size();
        std::string caption = "-";
        // The second file, "a&b.prg", reads "&2 a&&b.prg": the digit is the access key and the
        // name keeps its own sign.
        if (shown) caption = std::string("&").append(std::to_string(i + 1)).append(" ").append(Escaped(recentShown_[i]));
        item->SetCaption(caption);
        item->QtAction()->setVisible(shown);
    }
    OpenRecent1->SetEnabled(!recentShown_.empty());
}

}  // namespace korpel::ui
