#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "graphics/program_strip.h"

class QsciScintilla;

namespace korpel::ui {

// The colour of a shade of the program map, which the hex dump's bytes take
// too, and of the band of the user's marks.
QColor ShadeColour(graphics::StripShade shade);
QColor MarkColour();

// The whole program in a strip along the listing's right edge: each pixel
// row an equal share of the body, coloured by what the listing says it is,
// the user's marks as a band on its left, the lines the view shows framed.
// A click or a drag moves the view there. It sits over the view's own blank
// right margin, so it hides no text.
class ProgramMapStrip : public QWidget {
public:
    static constexpr int kWidth = 14;

    explicit ProgramMapStrip(QsciScintilla& view);

    // Called with the listing line to show at the top of the view.
    std::function<void(std::int64_t line)> onMoveTo;

    // The listing now shown (null: none), with the user's marks.
    void SetListing(const listing::ListingMap* map, std::vector<graphics::MarkedStretch> marks);
    void SetShown(bool shown);
    // The stretches of the body that ran under the debugger, shaded on the
    // strip's right edge (empty: none).
    void SetRan(std::vector<graphics::MarkedStretch> ran);

    // The body offset a point of the strip stands for, or -1.
    std::int64_t OffsetAt(int y) const;
    // The rows framed as the view's place.
    graphics::StripSpan ViewRows() const;
    // Paints the strip into `painter`'s device at the strip's size (for
    // paintEvent and the benchmark).
    void PaintOn(QPainter& painter);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void MoveTo(int y);
    void Rebuild();  // the rows for the map and the height

    QsciScintilla& view_;
    const listing::ListingMap* map_ = nullptr;
    std::vector<graphics::MarkedStretch> marks_;
    std::vector<graphics::MarkedStretch> ran_;
    QImage rows_;       // one pixel a row, built when the map or the height changes
    long oldMargin_ = 0;
};

}  // namespace korpel::ui
