/*
 * Links the lines of a shown listing to the program's addresses and carries out go to, follow,
 * back, forward, find and the search for references. A rendering fills `next_`, and Rendered makes
 * it the current map if the listing was shown. Address commands first ask Usable whether map and
 * view still agree, then go from address to body offset to item to line, and Visit records the
 * place they leave. Say puts results and refusals in the status bar until the cursor moves on,
 * while UpdatePosition keeps a separate field there up to date.
 */
#include "listing_navigator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <QLabel>
#include <QStatusBar>
#include <Qsci/qsciscintilla.h>

#include "listing/listed_program.h"

#include "input_query.h"
#include "cpu/opcode_info.h"
#include "program/program_image.h"
#include "text_search.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

// Pads to at least `digits` and never cuts: with 4 digits, 0x801 gives "$0801" and 0x12345 gives
// "$12345".
std::string Hex(long long value, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "$%0*llX", digits, value);
    return buffer;
}

// "1 byte", "4 bytes".
std::string Bytes(std::uint32_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text);
    quoted += '"';
    return quoted;
}

// The result points into the caller's text and is good only as long as that is. Text of nothing
// but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// 1 to 4 hex digits, nothing else.
std::optional<int> HexValue(std::string_view digits) {
    // Four digits at most keep the value within 0 to 65535. "C000" builds up as 12, 192, 3072,
    // 49152.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10));
    }
    return value;
}

}  // namespace

// The status bar becomes the label's parent and so deletes it. `context_` is the receiver of both
// connections, so they end with the navigator and neither lambda can run after it is gone.
ListingNavigator::ListingNavigator(QsciScintilla& view, QStatusBar& bar, const korpel::program::ProgramImage& image)
    : view_(view), bar_(bar), position_(new QLabel()), context_(std::make_unique<QObject>()), image_(image) {
    // A field of its own, so the bar's messages never cover it.
    position_->setObjectName(QStringLiteral("listingPosition"));
    bar_.addPermanentWidget(position_);
    QObject::connect(&view_, &QsciScintilla::cursorPositionChanged, context_.get(),
                     [this](int, int) { CursorMoved(); });
    // Lines added or removed can put the map out of step with the view, and the position must then
    // go blank.
    QObject::connect(&view_, &QsciScintilla::linesChanged, context_.get(), [this] { UpdatePosition(); });
}

ListingNavigator::~ListingNavigator() = default;

// To be called after the view has its new text, since the line count that later edits are measured
// against is read from the view here. Whatever the outcome, `next_` ends up empty for the next
// rendering.
void ListingNavigator::Rendered(korpel::listing::RenderOutcome outcome, const std::string& fileName) {
    if (outcome != korpel::listing::RenderOutcome::Shown) {
        next_.Clear();
        nextListed_.reset();
        // A failed or cancelled rendering leaves the view, and so its map, as
        // they were; a listing too large to show leaves the view empty.
        if (outcome == korpel::listing::RenderOutcome::TooLarge) {
            mapped_ = false;
            map_.Clear();
            listed_.reset();
        }
        UpdatePosition();
        return;
    }
    // Swapping hands over the filled map without copying it; the old one is then cleared.
    std::swap(map_, next_);
    next_.Clear();
    listed_ = std::move(nextListed_);
    nextListed_.reset();
    mapped_ = true;
    shownFile_ = fileName;
    ++shown_;
    // What the last command said was about the listing it saw.
    Say("");
    shownLines_ = static_cast<long>(view_.SendScintilla(Sci::SCI_GETLINECOUNT));
    // File name, load address and length together stand for the program, as in "a.prg|2049|100".
    // The same program rendered again, with other columns for instance, keeps its history, while
    // places recorded in another program would mean nothing here.
    const std::string key = fileName + "|" + std::to_string(map_.LoadAddress()) + "|" +
                            std::to_string(map_.BodyLength());
    if (key != programKey_) {
        back_.clear();
        forward_.clear();
        programKey_ = key;
    }
    UpdatePosition();
}

// GoToAddress, Follow and ReferenceLines ask this first, because the map's line numbers hold only
// for the lines as rendered. It gives the reason for a refusal itself, so they simply return.
bool ListingNavigator::Usable() {
    if (!mapped_) {
        Say("No program is listed.");
        return false;
    }
    if (view_.SendScintilla(Sci::SCI_GETLINECOUNT) != shownLines_) {
        Say("The view's lines were edited; Reload (Ctrl+Shift+R) lists the program again.");
        return false;
    }
    return true;
}

std::int64_t ListingNavigator::CursorLine() const {
    const long pos = view_.SendScintilla(Sci::SCI_GETCURRENTPOS);
    return view_.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
}

// Commands speak after they have moved the cursor, because the position noted here is what
// CursorMoved compares with. An empty message clears the bar, and -1 means that no message is
// waiting to be ended.
void ListingNavigator::Say(const std::string& message) {
    if (message.empty()) {
        bar_.clearMessage();
        saidAt_ = -1;
        return;
    }
    bar_.showMessage(QString::fromStdString(message));
    saidAt_ = view_.SendScintilla(Sci::SCI_GETCURRENTPOS);
}

// A signal that finds the cursor still where Say noted it, such as a late one for the command's
// own move, leaves the message standing.
void ListingNavigator::CursorMoved() {
    // A message belongs to the command that made it: the next move ends it.
    if (saidAt_ >= 0 && view_.SendScintilla(Sci::SCI_GETCURRENTPOS) != saidAt_) {
        saidAt_ = -1;
        if (!bar_.currentMessage().isEmpty()) bar_.clearMessage();
    }
    UpdatePosition();
}

std::string ListingNavigator::Message() const { return bar_.currentMessage().toStdString(); }

std::string ListingNavigator::PositionText() const { return position_ ? position_->text().toStdString() : std::string(); }

// The same test as Usable but without a message, since UpdatePosition runs at each cursor move and
// must not overwrite what a command said.
bool ListingNavigator::MatchesView() const {
    return mapped_ && view_.SendScintilla(Sci::SCI_GETLINECOUNT) == shownLines_;
}

// The field goes blank when the map does not match the view or the cursor's line holds no item.
void ListingNavigator::UpdatePosition() {
    if (!position_) return;
    std::string text;
    const bool current = MatchesView();
    if (const korpel::listing::ListedItem* item = current ? map_.ItemAtLine(CursorLine()) : nullptr) {
        // The file offset runs two ahead of the body offset: an item at body offset 16 shows "file
        // offset $0012".
        text = Hex(map_.AddressOf(item->offset), 4) + "   file offset " + Hex(item->offset + 2, 4);
        std::string what;
        switch (item->kind) {
            case korpel::listing::ListedKind::Instruction:
                // The opcode is read from the program image, not from the map, so the image must
                // have a body that reaches this offset. Otherwise the field shows just the address
                // and the file offset.
                if (image_.Body && item->offset < static_cast<std::int64_t>(image_.Body->size()))
                    what = korpel::cpu::CycleText(
                        korpel::cpu::DecodeOpcode((*image_.Body)[static_cast<std::size_t>(item->offset)], false));
                break;
            case korpel::listing::ListedKind::Data: what = Bytes(item->length) + " of data"; break;
            case korpel::listing::ListedKind::NoOpcode: what = "no instruction"; break;
            case korpel::listing::ListedKind::CutOff: what = "cut off by the end of the program"; break;
            case korpel::listing::ListedKind::Text: what = Bytes(item->length) + " of text"; break;
            case korpel::listing::ListedKind::Graphics: what = Bytes(item->length) + " of graphics"; break;
        }
        if (!what.empty()) text += "   " + what;
    }
    position_->setText(QString::fromStdString(text));
}

// Offset -1 marks a place without an item, which LineOf can find again only by its line number.
ListingNavigator::Place ListingNavigator::Here() const {
    const std::int64_t line = CursorLine();
    const korpel::listing::ListedItem* item = mapped_ ? map_.ItemAtLine(line) : nullptr;
    return {line, item ? item->offset : -1};
}

std::int64_t ListingNavigator::LineOf(const Place& place) const {
    if (place.offset >= 0)
        if (const korpel::listing::ListedItem* item = map_.ItemCovering(place.offset)) return item->line;
    const long last = static_cast<long>(view_.SendScintilla(Sci::SCI_GETLINECOUNT)) - 1;
    return std::clamp<std::int64_t>(place.line, 0, std::max(0L, last));
}

void ListingNavigator::MoveTo(std::int64_t line) {
    const long first = static_cast<long>(view_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const long shown = static_cast<long>(view_.SendScintilla(Sci::SCI_LINESONSCREEN));
    view_.SendScintilla(Sci::SCI_GOTOLINE, static_cast<unsigned long>(line));
    // A place off the screen comes to its middle, as a reader expects.
    if (line < first || line >= first + shown) view_.SendScintilla(Sci::SCI_VERTICALCENTRECARET);
    UpdatePosition();
}

void ListingNavigator::ShowWithContext(std::int64_t line) {
    const long first = static_cast<long>(view_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const long shown = std::max(1L, static_cast<long>(view_.SendScintilla(Sci::SCI_LINESONSCREEN)));
    // A third of the screen on either side of the line is the reading
    // around it.
    const long context = shown / 3;
    long top = first;
    if (line > first + shown - 1 - context) top = static_cast<long>(line) - (shown - 1 - context);
    if (line < first + context) top = static_cast<long>(line) - context;
    top = std::max(0L, top);
    if (top != first) view_.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(top));
}

// Here() has to be read before the move. A new jump ends the way forward, as in a web browser,
// since those places followed from a path now left.
void ListingNavigator::Visit(std::int64_t line) {
    back_.push_back(Here());
    forward_.clear();
    MoveTo(line);
}

// A prefix settles that the text is a number, so it is never looked up as a label. With a label
// named ADD, "ADD" goes to the label and "$ADD" to address $0ADD.
std::optional<int> ListingNavigator::ParseAddress(std::string_view text) const {
    text = Trimmed(text);
    if (text.starts_with('$')) return HexValue(text.substr(1));
    if (text.starts_with("0x") || text.starts_with("0X")) return HexValue(text.substr(2));
    // A label of the analysed listing wins over a name that reads as hex.
    if (auto label = map_.LabelAddress(text)) return *label;
    return HexValue(text);
}

void ListingNavigator::AskAndGoToAddress() {
    std::string text;
    const bool labels = map_.HasLabels();
    if (!classlib::InputQuery("Go to Address", labels ? "Address ($C000, C000, 0xC000) or label:" : "Address ($C000, C000, 0xC000):",
                    text))
        return;
    GoToAddress(text);
}

// Names are tried in a fixed order: a name of the machine, then whatever ParseAddress makes of the
// text. False means that the cursor has not moved and the status bar says why.
bool ListingNavigator::GoToAddress(std::string_view text) {
    if (!Usable()) return false;
    // A name of the machine lies outside the program: its equate line is
    // where the listing says what it is.
    const std::string_view name = Trimmed(text);
    if (const korpel::listing::NamedLine* symbol = map_.SymbolLine(name)) {
        // Moves first and speaks second, so the message belongs to the new position and is not
        // ended by this very move.
        Visit(symbol->line);
        Say(std::string(name) + " is " + Hex(symbol->address, 4) + ", outside the program; this line defines it.");
        return true;
    }
    const std::optional<int> address = ParseAddress(text);
    if (!address) {
        Say(Quoted(Trimmed(text)) + " is no address; type it as $C000, C000 or 0xC000" +
            (map_.HasLabels() ? ", or a label." : "."));
        return false;
    }
    return GoToAddressValue(*address, true);
}

// `exact` is true for an address the user typed, who is then told when it falls inside an item.
// Typing $C001 where a three-byte item starts at $C000 goes to that item's line and keeps $C001 in
// `asked_`. Follow passes false and lands there without a word.
bool ListingNavigator::GoToAddressValue(int address, bool exact) {
    const std::optional<std::int64_t> offset = map_.OffsetOfAddress(address);
    const korpel::listing::ListedItem* item = offset ? map_.ItemCovering(*offset) : nullptr;
    if (!item) {
        if (map_.BodyLength() == 0) {
            Say(Hex(address, 4) + " is outside the program, which has no bytes.");
        } else {
            // The offset of the last byte that is named: 256 bytes loaded at $C000 give 255 and
            // the range $C000-$C0FF. The cap keeps the offset within 16 bits for a longer body.
            const std::int64_t end = std::min<std::int64_t>(map_.BodyLength(), 0x10000) - 1;
            Say(Hex(address, 4) + " is outside the program (" + Hex(map_.LoadAddress(), 4) + "-" +
                Hex(map_.AddressOf(end), 4) + ").");
        }
        return false;
    }
    Visit(item->line);
    asked_.reset();
    if (exact && item->offset != *offset) {
        Say(Hex(address, 4) + " lies inside the item at " + Hex(map_.AddressOf(item->offset), 4) + ".");
        asked_ = Asked{address, item->offset};
    } else {
        Say("");
    }
    return true;
}

// The typed address counts only while the cursor is on the item it fell into. Leaving that item
// does not erase it, so it holds again when the cursor returns.
std::optional<int> ListingNavigator::AskedAddress() const {
    if (!asked_ || !mapped_) return std::nullopt;
    const korpel::listing::ListedItem* item = map_.ItemAtLine(CursorLine());
    if (!item || item->offset != asked_->offset) return std::nullopt;
    return asked_->address;
}

// Without a line the cursor's own is used; a Ctrl+click passes the line it hit. A negative
// destination means that the item names no address.
bool ListingNavigator::Follow(std::optional<std::int64_t> line) {
    if (!Usable()) return false;
    const korpel::listing::ListedItem* item = map_.ItemAtLine(line ? *line : CursorLine());
    if (!item || item->Destination() < 0) {
        Say("This line has no operand address to follow.");
        return false;
    }
    return GoToAddressValue(item->Destination(), false);
}

// Uses MoveTo and not Visit, which would record the move as a new jump and empty `forward_`. With
// A and B in `back_` and the cursor at C, it shows B, leaves A in `back_` and puts C in
// `forward_`.
bool ListingNavigator::Back() {
    if (back_.empty()) {
        Say("No earlier place to go back to.");
        return false;
    }
    forward_.push_back(Here());
    const Place place = back_.back();
    back_.pop_back();
    MoveTo(LineOf(place));
    Say("");
    return true;
}

// The mirror of Back: the place being left goes onto `back_`, so the two can be used in turn
// without losing a place.
bool ListingNavigator::Forward() {
    if (forward_.empty()) {
        Say("No later place to go forward to.");
        return false;
    }
    back_.push_back(Here());
    const Place place = forward_.back();
    forward_.pop_back();
    MoveTo(LineOf(place));
    Say("");
    return true;
}

// No value means that the line holds no address or the map cannot be used. An address with empty
// `lines` means that nothing refers to it. Otherwise `lines` comes back in ascending order, each
// line once.
std::optional<int> ListingNavigator::ReferenceLines(std::vector<std::int64_t>& lines) {
    lines.clear();
    if (!Usable()) return std::nullopt;
    const std::int64_t line = CursorLine();
    const korpel::listing::ListedItem* item = map_.ItemAtLine(line);
    const korpel::listing::NamedLine* named = item ? nullptr : map_.NamedLineAt(line);
    // A label stands for the item after it; a name of the machine for the
    // bytes it covers.
    if (named && named->inBody)
        if (const std::optional<std::int64_t> offset = map_.OffsetOfAddress(named->address))
            item = map_.ItemCovering(*offset);
    if (!item && !named) {
        Say("This line holds no address to find references to.");
        return std::nullopt;
    }
    // An operand may name any byte of the item (code that changes its own
    // operands does).
    const int address = item ? map_.AddressOf(item->offset) : named->address;
    const std::uint32_t length = item ? item->length : named->size;
    // A three-byte item at $C000 is asked for at $C000, $C001 and $C002.
    for (std::uint32_t i = 0; i < length; ++i) {
        // Addresses wrap at 16 bits, so the byte after $FFFF is $0000.
        const int at = (address + static_cast<int>(i)) & 0xFFFF;
        for (const korpel::listing::ListedItem* reference : map_.ReferencesTo(at)) lines.push_back(reference->line);
        for (std::int64_t line : map_.DataLinesReferringTo(at)) lines.push_back(line);
    }
    // A line that refers to two bytes of the item was added twice. std::unique drops only
    // neighbours that are equal, so the sort has to come first.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    Say(lines.empty() ? std::string("No line refers to ").append(Hex(address, 4)).append(".") : std::string());
    return address;
}

// Works on the view's text alone, so it needs no map and also runs when no program is listed or
// the lines were edited.
void ListingNavigator::Find(const std::string& text, bool forward, bool matchCase) {
    if (text.empty()) return;
    const auto length = static_cast<std::size_t>(view_.SendScintilla(Sci::SCI_GETLENGTH));
    // Points into the editor's own buffer without a copy, so `all` must not be used once the text
    // has changed.
    const char* chars = static_cast<const char*>(view_.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    const std::string_view all(chars ? chars : "", chars ? length : 0);
    // A selection moves the forward start on by one byte, not by its whole length, so overlapping
    // matches are found: in "AAA", "AA" is found at 0 and then at 1.
    const auto selStart = static_cast<std::size_t>(view_.SendScintilla(Sci::SCI_GETSELECTIONSTART));
    const auto selEnd = static_cast<std::size_t>(view_.SendScintilla(Sci::SCI_GETSELECTIONEND));
    // From after the match now selected, or from the cursor.
    const std::size_t from = forward ? (selStart != selEnd ? selStart + 1 : selEnd) : selStart;
    const std::optional<TextMatch> match = FindText(all, text, from, forward, matchCase);
    if (!match) {
        Say(Quoted(text) + " not found.");
        return;
    }
    // A match is as long as the text searched for, so its end follows from the position. Selecting
    // it also gives the next search its starting point.
    view_.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(match->position),
                        static_cast<long>(match->position + text.size()));
    // This can scroll sideways as well, for a match far along a line; ShowWithContext then sets
    // only which lines show.
    view_.SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(match->position),
                        static_cast<long>(match->position + text.size()));
    ShowWithContext(view_.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match->position)));
    if (match->wrapped)
        Say(forward ? "Search wrapped past the end; found from the top."
                    : "Search wrapped past the top; found from the end.");
    else
        Say("");
    UpdatePosition();
}

}  // namespace korpel::ui
