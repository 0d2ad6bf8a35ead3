#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QWidget>

#include "listing/flow_arrows.h"

class QsciScintilla;

namespace korpel::ui {

// View > Flow Arrows: a margin left of the listing with an arrow for every
// branch and jump whose source or target is on screen, running to the
// margin's edge where the other end is off it, nested so that they do not
// cross needlessly; the arrows at the cursor's line stand out. It sits over
// a left margin it makes in the view, so it hides no text.
class FlowArrowsMargin : public QWidget {
public:
    static constexpr int kColumns = 8;
    static constexpr int kSpacing = 6;
    static constexpr int kWidth = kColumns * kSpacing + 10;

    explicit FlowArrowsMargin(QsciScintilla& view);

    // The arrows of the listing now shown; null: none.
    void SetArrows(std::shared_ptr<const listing::FlowArrows> arrows);
    void SetShown(bool shown);

    // The arrows on screen as they are drawn (for the tests and the benchmark).
    std::vector<listing::FlowArrow> OnScreen() const;
    // Whether `arrow` is one the cursor's line starts or ends.
    bool AtCursor(const listing::FlowArrow& arrow) const;
    // Paints the margin into `painter`'s device at the margin's size.
    void PaintOn(QPainter& painter);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QsciScintilla& view_;
    std::shared_ptr<const listing::FlowArrows> arrows_;
    long oldMargin_ = 0;
};

}  // namespace korpel::ui
