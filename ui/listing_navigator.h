#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "listing/disassemble.h"
#include "listing/listing_map.h"

class QLabel;
class QObject;
class QsciScintilla;
class QStatusBar;

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::ui {

// Moves around the listing in the view by what its lines hold: addresses,
// operands and the places visited, with the status bar telling where the
// cursor stands and what went wrong.
class ListingNavigator {
public:
    ListingNavigator(QsciScintilla& view, QStatusBar& bar, const korpel::program::ProgramImage& image);
    ~ListingNavigator();

    // The map the next rendering fills; Rendered takes it over when the view
    // shows that listing.
    korpel::listing::ListingMap& NextMap() { return next_; }
    // What the next analysed listing is written from, and what the one shown
    // was (null for a plain listing or none).
    std::shared_ptr<const korpel::listing::ListedProgram>& NextListed() { return nextListed_; }
    const korpel::listing::ListedProgram* Listed() const { return mapped_ ? listed_.get() : nullptr; }
    void Rendered(korpel::listing::RenderOutcome outcome, const std::string& fileName);
    const korpel::listing::ListingMap& Map() const { return map_; }
    // Whether the view shows a listing (and not the banner or nothing).
    bool Mapped() const { return mapped_; }
    // Whether the view still holds the lines the map was recorded for (none
    // typed in or deleted since).
    bool MatchesView() const;
    // The file whose listing the view shows.
    const std::string& ShownFile() const { return shownFile_; }
    // How many listings the view has shown, counting each rendering.
    std::uint64_t Shown() const { return shown_; }
    QsciScintilla& View() const { return view_; }

    // "Go to Address...": asks, then goes.
    void AskAndGoToAddress();
    // `text` is $C000, C000, 0xC000 or, where the listing has labels, a
    // label. False, said in the status bar, when it names no line.
    bool GoToAddress(std::string_view text);
    // The address Go to asked for when it lies inside the item the cursor
    // is on (past its first byte), while the cursor stays there: the Edit
    // menu's commands start there. Nothing otherwise.
    std::optional<int> AskedAddress() const;
    // The address `text` names as GoToAddress takes it; nothing when none.
    std::optional<int> ParseAddress(std::string_view text) const;
    // Goes to the operand address of the line (the cursor's by default).
    bool Follow(std::optional<std::int64_t> line = std::nullopt);
    bool Back();
    bool Forward();
    // The lines whose operands reach the item on the cursor's line, and the
    // address they reach; nothing, said in the status bar, when the line
    // holds no item.
    std::optional<int> ReferenceLines(std::vector<std::int64_t>& lines);
    // Puts the cursor at the start of `line`, remembered for Back.
    void Visit(std::int64_t line);
    void Find(const std::string& text, bool forward, bool matchCase);

    std::int64_t CursorLine() const;
    void Say(const std::string& message);
    std::string Message() const;
    std::string PositionText() const;
    void UpdatePosition();

private:
    struct Place {
        std::int64_t line;
        std::int64_t offset;  // -1 when the line holds no item
    };

    Place Here() const;
    std::int64_t LineOf(const Place& place) const;
    void MoveTo(std::int64_t line);
    // Scrolls as little as keeps a third of the screen above and below `line`.
    void ShowWithContext(std::int64_t line);
    // The listing as the map has it; false, said, when the view no longer
    // holds the lines it was recorded for.
    bool Usable();
    bool GoToAddressValue(int address, bool exact);

    QsciScintilla& view_;
    QStatusBar& bar_;
    QPointer<QLabel> position_;  // the status bar's; it may go first
    // Holds the view's connections to this object, so they end with it.
    std::unique_ptr<QObject> context_;
    const korpel::program::ProgramImage& image_;
    korpel::listing::ListingMap map_, next_;
    std::shared_ptr<const korpel::listing::ListedProgram> listed_, nextListed_;
    bool mapped_ = false;        // map_ belongs to the listing shown
    long shownLines_ = 0;        // the view's line count when it was shown
    std::string programKey_;     // which program the places belong to
    std::string shownFile_;
    std::uint64_t shown_ = 0;
    std::vector<Place> back_, forward_;
    struct Asked {
        int address;
        std::int64_t offset;  // of the item it lies inside
    };
    std::optional<Asked> asked_;
    long saidAt_ = -1;  // the cursor's position when the message shown was said
    void CursorMoved();
};

}  // namespace korpel::ui
