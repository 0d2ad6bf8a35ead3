#include "flow_arrows_margin.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <Qsci/qsciscintilla.h>

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

}  // namespace

FlowArrowsMargin::FlowArrowsMargin(QsciScintilla& view) : QWidget(&view), view_(view) {
    setObjectName(QStringLiteral("flowArrows"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view_.viewport()->installEventFilter(this);
    connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(&view_, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { update(); });
    hide();
}

void FlowArrowsMargin::SetShown(bool shown) {
    if (shown == isVisible()) return;
    if (shown) {
        oldMargin_ = view_.SendScintilla(Sci::SCI_GETMARGINLEFT);
        view_.SendScintilla(Sci::SCI_SETMARGINLEFT, 0UL, static_cast<long>(kWidth + 8));
        Place();
        show();
        raise();
    } else {
        hide();
        view_.SendScintilla(Sci::SCI_SETMARGINLEFT, 0UL, oldMargin_);
    }
}

void FlowArrowsMargin::SetArrows(std::shared_ptr<const listing::FlowArrows> arrows) {
    arrows_ = std::move(arrows);
    update();
}

void FlowArrowsMargin::Place() {
    const QRect viewport = view_.viewport()->geometry();
    // Beside the view's own margins (none in a listing), at the text's left.
    const long margins = view_.SendScintilla(Sci::SCI_GETMARGINWIDTHN, 0UL) +
                         view_.SendScintilla(Sci::SCI_GETMARGINWIDTHN, 1UL) +
                         view_.SendScintilla(Sci::SCI_GETMARGINWIDTHN, 2UL);
    setGeometry(viewport.left() + static_cast<int>(margins), viewport.top(), kWidth, viewport.height());
}

bool FlowArrowsMargin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        isVisible())
        Place();
    return QWidget::eventFilter(watched, event);
}

std::vector<listing::FlowArrow> FlowArrowsMargin::OnScreen() const {
    if (!arrows_) return {};
    const long first = view_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long shown = view_.SendScintilla(Sci::SCI_LINESONSCREEN);
    return arrows_->Visible(first, first + std::max(1L, shown), kColumns);
}

bool FlowArrowsMargin::AtCursor(const listing::FlowArrow& arrow) const {
    int line = 0, index = 0;
    view_.getCursorPosition(&line, &index);
    return arrow.from == line || arrow.to == line;
}

void FlowArrowsMargin::PaintOn(QPainter& painter) {
    const QPalette& palette = view_.palette();
    painter.fillRect(rect(), palette.color(QPalette::Base));
    if (!arrows_) return;
    const long first = view_.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const int lineHeight = std::max(1, static_cast<int>(view_.SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL)));
    auto y = [&](std::int64_t line) -> int {
        if (line < first) return 0;
        const std::int64_t rows = line - first;
        if (rows * lineHeight > height()) return height();
        return static_cast<int>(rows * lineHeight + lineHeight / 2);
    };
    // The arrows in a shade between the text and the background, the
    // cursor's in the selection's colour.
    const QColor text = palette.color(QPalette::Text), base = palette.color(QPalette::Base);
    const QColor plain((text.red() * 3 + base.red() * 2) / 5, (text.green() * 3 + base.green() * 2) / 5,
                       (text.blue() * 3 + base.blue() * 2) / 5);
    const QColor marked = palette.color(QPalette::Highlight);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The cursor's arrows last, so that they stand over the others.
    std::vector<listing::FlowArrow> arrows = OnScreen();
    std::stable_partition(arrows.begin(), arrows.end(), [&](const listing::FlowArrow& a) { return !AtCursor(a); });
    const int right = width() - 1;
    for (const listing::FlowArrow& a : arrows) {
        const bool cursor = AtCursor(a);
        painter.setPen(QPen(cursor ? marked : plain, cursor ? 2 : 1));
        const int x = right - 4 - a.column * kSpacing;
        const int from = y(a.from), to = y(a.to);
        const bool fromShown = a.from >= first && from < height(), toShown = a.to >= first && to < height();
        if (fromShown) painter.drawLine(x, from, right - 2, from);
        painter.drawLine(x, from, x, to);
        if (toShown) {
            painter.drawLine(x, to, right - 2, to);
            // The head points into the text, at the target's line.
            QPainterPath head;
            head.moveTo(right, to);
            head.lineTo(right - 4, to - 3);
            head.lineTo(right - 4, to + 3);
            head.closeSubpath();
            painter.fillPath(head, cursor ? marked : plain);
        }
    }
}

void FlowArrowsMargin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintOn(painter);
}

}  // namespace korpel::ui
