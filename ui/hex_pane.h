#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QAbstractScrollArea>
#include <QWidget>

#include "c64/character_glyphs.h"
#include "graphics/program_strip.h"
#include "listing/listing_map.h"

class QComboBox;

namespace korpel::ui {

// The bytes of a program as rows of hex and characters, each byte on the
// colour of what the listing says it is (as in the program map), the user's
// marks underlined; the cursor's item framed, a selection shaded. Rows
// start at addresses that are a multiple of their width, as a machine's
// memory is read: a program from $0801 begins one cell into row $0800.
class HexView : public QAbstractScrollArea {
public:
    explicit HexView(QWidget* parent = nullptr);

    // The program (its bytes must outlive the view), the listing that says
    // what each byte is (null: none), the user's marks.
    void SetProgram(int loadAddress, std::span<const std::uint8_t> body, const listing::ListingMap* map,
                    std::vector<graphics::MarkedStretch> marks);
    void SetBytesPerRow(int bytes);
    int BytesPerRow() const { return bytesPerRow_; }
    void SetCharacters(c64::CharacterView view);
    c64::CharacterView Characters() const { return characters_; }

    // The listing's cursor stands on bytes [first, last]: framed, and
    // scrolled into view.
    void ShowCursor(std::int64_t first, std::int64_t last);
    std::int64_t CursorFirst() const { return cursorFirst_; }
    std::int64_t CursorLast() const { return cursorLast_; }
    // The bytes selected, [first, last]; first > last for none.
    void SetSelection(std::int64_t first, std::int64_t last);
    std::int64_t SelectionFirst() const { return selectFirst_; }
    std::int64_t SelectionLast() const { return selectLast_; }
    // The first row shown.
    std::int64_t TopRow() const;
    // The body offset at a point of the viewport, or -1.
    std::int64_t OffsetAt(QPoint point) const;
    // Where the byte at `offset` is drawn in its hex column (for the tests).
    QPoint PointOf(std::int64_t offset) const;
    // The text of row `row` as drawn: "C000  A2 00 ...  .."; the cells before
    // the program and after it blank.
    QString RowText(std::int64_t row) const;

    // A click on a byte, and a drag over bytes, in body offsets.
    std::function<void(std::int64_t offset)> onClicked;
    std::function<void(std::int64_t first, std::int64_t last)> onSelected;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int64_t Rows() const;
    // Cells of the first row before the program's first byte.
    int Lead() const { return load_ % bytesPerRow_; }
    // The body offset of a row's first cell (negative in the first row's lead).
    std::int64_t RowStart(std::int64_t row) const { return row * bytesPerRow_ - Lead(); }
    std::int64_t RowOf(std::int64_t offset) const { return (offset + Lead()) / bytesPerRow_; }
    int RowHeight() const;
    int CharWidth() const;
    int HexLeft() const;   // x of the first hex digit
    int TextLeft() const;  // x of the first character
    void UpdateScrollBar();
    graphics::StripShade ShadeAt(std::int64_t offset) const;
    bool Marked(std::int64_t offset) const;

    int load_ = 0;
    std::span<const std::uint8_t> body_;
    const listing::ListingMap* map_ = nullptr;
    std::vector<graphics::MarkedStretch> marks_;
    int bytesPerRow_ = 16;
    c64::CharacterView characters_ = c64::CharacterView::PetsciiUpper;
    std::int64_t cursorFirst_ = 1, cursorLast_ = 0;
    std::int64_t selectFirst_ = 1, selectLast_ = 0;
    std::int64_t pressed_ = -1;  // where a drag began
    bool dragged_ = false;
};

// View > Hex Dump: the hex view with its choices above it (8 or 16 bytes a
// row; PETSCII upper case, PETSCII lower case or screen codes), kept in the
// user's settings.
class HexPane : public QWidget {
public:
    explicit HexPane(QWidget* parent = nullptr);

    HexView& View() { return *view_; }
    QComboBox& RowChoice() { return *rowChoice_; }
    QComboBox& CharacterChoice() { return *characterChoice_; }
    // The width the pane needs for its rows.
    int WidthFor() const;
    // Called when a choice changed the width it needs.
    std::function<void()> onWidthChanged;

private:
    HexView* view_;
    QComboBox* rowChoice_;
    QComboBox* characterChoice_;
};

}  // namespace korpel::ui
