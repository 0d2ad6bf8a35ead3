#include "hex_pane.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

#include "event_dispatch.h"
#include "program_map_strip.h"

namespace korpel::ui {

namespace {

const QString kRowKey = QStringLiteral("hexDump/bytesPerRow");
const QString kCharactersKey = QStringLiteral("hexDump/characters");

// The address, two blanks; each byte's two digits and a blank; a blank; the
// characters.
constexpr int kAddressChars = 6;

QSettings Settings() { return QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")); }

QString Hex(unsigned value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper(); }

// A shade lightened towards the base colour, so that the text stays readable.
QColor Tint(const QColor& shade, const QColor& base) {
    return QColor((shade.red() + 2 * base.red()) / 3, (shade.green() + 2 * base.green()) / 3,
                  (shade.blue() + 2 * base.blue()) / 3);
}

}  // namespace

HexView::HexView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("hexView"));
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void HexView::SetProgram(int loadAddress, std::span<const std::uint8_t> body, const listing::ListingMap* map,
                         std::vector<graphics::MarkedStretch> marks) {
    load_ = loadAddress;
    body_ = body;
    map_ = map;
    marks_ = std::move(marks);
    cursorFirst_ = selectFirst_ = 1;
    cursorLast_ = selectLast_ = 0;
    UpdateScrollBar();
    viewport()->update();
}

void HexView::SetBytesPerRow(int bytes) {
    const std::int64_t top = std::max<std::int64_t>(0, RowStart(TopRow()));
    bytesPerRow_ = bytes;
    UpdateScrollBar();
    verticalScrollBar()->setValue(static_cast<int>(RowOf(top)));
    viewport()->update();
}

void HexView::SetCharacters(c64::CharacterView view) {
    characters_ = view;
    viewport()->update();
}

std::int64_t HexView::Rows() const {
    return body_.empty() ? 0 : (static_cast<std::int64_t>(body_.size()) + Lead() + bytesPerRow_ - 1) / bytesPerRow_;
}
int HexView::RowHeight() const { return fontMetrics().height(); }
int HexView::CharWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }
int HexView::HexLeft() const { return 2 + kAddressChars * CharWidth(); }
int HexView::TextLeft() const { return HexLeft() + (bytesPerRow_ * 3 + 1) * CharWidth(); }
std::int64_t HexView::TopRow() const { return verticalScrollBar()->value(); }

void HexView::UpdateScrollBar() {
    const int shown = std::max(1, viewport()->height() / RowHeight());
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<std::int64_t>(0, Rows() - shown)));
    const int width = TextLeft() + bytesPerRow_ * CharWidth() + 4;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void HexView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void HexView::ShowCursor(std::int64_t first, std::int64_t last) {
    cursorFirst_ = first;
    cursorLast_ = last;
    if (first >= 0 && first < static_cast<std::int64_t>(body_.size())) {
        const std::int64_t row = RowOf(first);
        const int shown = std::max(1, viewport()->height() / RowHeight());
        if (row < TopRow() || row >= TopRow() + shown)
            verticalScrollBar()->setValue(static_cast<int>(std::max<std::int64_t>(0, row - shown / 3)));
    }
    viewport()->update();
}

void HexView::SetSelection(std::int64_t first, std::int64_t last) {
    selectFirst_ = first;
    selectLast_ = last;
    viewport()->update();
}

graphics::StripShade HexView::ShadeAt(std::int64_t offset) const {
    const listing::ListedItem* item = map_ ? map_->ItemCovering(offset) : nullptr;
    return item ? graphics::ShadeOf(item->kind) : graphics::StripShade::Empty;
}

bool HexView::Marked(std::int64_t offset) const {
    return std::any_of(marks_.begin(), marks_.end(),
                       [&](const graphics::MarkedStretch& m) { return offset >= m.first && offset <= m.last; });
}

QString HexView::RowText(std::int64_t row) const {
    const std::int64_t start = RowStart(row);
    if (row < 0 || row >= Rows()) return {};
    QString text = Hex(static_cast<unsigned>((load_ + start) & 0xFFFF), 4) + QStringLiteral("  ");
    QString characters;
    for (int i = 0; i < bytesPerRow_; ++i) {
        const std::int64_t o = start + i;
        if (o < 0 || o >= static_cast<std::int64_t>(body_.size())) {
            text += QStringLiteral("   ");
            characters += QLatin1Char(' ');
            continue;
        }
        const std::uint8_t byte = body_[static_cast<std::size_t>(o)];
        text += Hex(byte, 2) + QLatin1Char(' ');
        const char32_t glyph = c64::CharacterGlyph(byte, characters_);
        characters += glyph ? QString::fromUcs4(&glyph, 1) : QStringLiteral(".");
    }
    return text + QLatin1Char(' ') + characters;
}

void HexView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& palette = this->palette();
    const QColor base = palette.color(QPalette::Base);
    painter.fillRect(viewport()->rect(), base);
    painter.translate(-horizontalScrollBar()->value(), 0);
    const int h = RowHeight(), cw = CharWidth(), ascent = fontMetrics().ascent();
    const std::int64_t size = static_cast<std::int64_t>(body_.size());
    const int shown = viewport()->height() / h + 1;
    for (int r = 0; r < shown; ++r) {
        const std::int64_t row = TopRow() + r;
        if (row >= Rows()) break;
        const std::int64_t start = RowStart(row);
        const int y = r * h;
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(2, y + ascent, Hex(static_cast<unsigned>((load_ + start) & 0xFFFF), 4));
        for (int i = std::max<int>(0, static_cast<int>(-start)); i < bytesPerRow_ && start + i < size; ++i) {
            const std::int64_t o = start + i;
            const std::uint8_t byte = body_[static_cast<std::size_t>(o)];
            const QRect hexCell(HexLeft() + i * 3 * cw - cw / 2, y, 3 * cw, h);
            const QRect textCell(TextLeft() + i * cw, y, cw, h);
            const bool selected = o >= selectFirst_ && o <= selectLast_;
            const QColor fill = selected ? palette.color(QPalette::Highlight) : Tint(ShadeColour(ShadeAt(o)), base);
            painter.fillRect(hexCell, fill);
            painter.fillRect(textCell, fill);
            if (Marked(o)) painter.fillRect(QRect(hexCell.left(), y + h - 2, hexCell.width(), 2), MarkColour());
            painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
            painter.drawText(HexLeft() + i * 3 * cw, y + ascent, Hex(byte, 2));
            const char32_t glyph = c64::CharacterGlyph(byte, characters_);
            painter.drawText(textCell.left(), y + ascent, glyph ? QString::fromUcs4(&glyph, 1) : QStringLiteral("."));
            if (o >= cursorFirst_ && o <= cursorLast_) {
                // The cursor's item: its bytes framed above and below.
                painter.setPen(QPen(palette.color(QPalette::Text), 1));
                painter.drawLine(hexCell.left(), y, hexCell.right(), y);
                painter.drawLine(hexCell.left(), y + h - 1, hexCell.right(), y + h - 1);
                if (o == cursorFirst_ || i == 0) painter.drawLine(hexCell.left(), y, hexCell.left(), y + h - 1);
                if (o == cursorLast_ || i == bytesPerRow_ - 1) painter.drawLine(hexCell.right(), y, hexCell.right(), y + h - 1);
            }
        }
    }
}

std::int64_t HexView::OffsetAt(QPoint point) const {
    const int x = point.x() + horizontalScrollBar()->value();
    const std::int64_t row = TopRow() + point.y() / RowHeight();
    const int cw = CharWidth();
    int column = -1;
    if (x >= HexLeft() - cw / 2 && x < HexLeft() - cw / 2 + bytesPerRow_ * 3 * cw)
        column = (x - (HexLeft() - cw / 2)) / (3 * cw);
    else if (x >= TextLeft() && x < TextLeft() + bytesPerRow_ * cw)
        column = (x - TextLeft()) / cw;
    if (column < 0 || point.y() < 0) return -1;
    const std::int64_t offset = RowStart(row) + column;
    return offset >= 0 && offset < static_cast<std::int64_t>(body_.size()) ? offset : -1;
}

QPoint HexView::PointOf(std::int64_t offset) const {
    const std::int64_t row = RowOf(offset) - TopRow();
    const int column = static_cast<int>((offset + Lead()) % bytesPerRow_);
    return QPoint(HexLeft() + column * 3 * CharWidth() + CharWidth() - horizontalScrollBar()->value(),
                  static_cast<int>(row) * RowHeight() + RowHeight() / 2);
}

void HexView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = OffsetAt(event->position().toPoint());
    dragged_ = false;
}

void HexView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || pressed_ < 0) return;
    const std::int64_t here = OffsetAt(event->position().toPoint());
    if (here < 0 || (here == pressed_ && !dragged_)) return;
    dragged_ = true;
    SetSelection(std::min(pressed_, here), std::max(pressed_, here));
}

void HexView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ < 0) return;
    const std::int64_t at = pressed_;
    pressed_ = -1;
    if (dragged_) {
        if (onSelected) classlib::Dispatch([&] { onSelected(selectFirst_, selectLast_); });
    } else if (onClicked) {
        classlib::Dispatch([&] { onClicked(at); });
    }
}

HexPane::HexPane(QWidget* parent) : QWidget(parent), view_(new HexView(this)) {
    setObjectName(QStringLiteral("hexPane"));
    rowChoice_ = new QComboBox(this);
    rowChoice_->addItem(QStringLiteral("8 bytes a row"), 8);
    rowChoice_->addItem(QStringLiteral("16 bytes a row"), 16);
    characterChoice_ = new QComboBox(this);
    characterChoice_->addItem(QStringLiteral("PETSCII upper case"), static_cast<int>(c64::CharacterView::PetsciiUpper));
    characterChoice_->addItem(QStringLiteral("PETSCII lower case"), static_cast<int>(c64::CharacterView::PetsciiLower));
    characterChoice_->addItem(QStringLiteral("Screen codes"), static_cast<int>(c64::CharacterView::ScreenCodes));
    auto* choices = new QHBoxLayout;
    choices->setContentsMargins(0, 0, 0, 0);
    choices->addWidget(rowChoice_);
    choices->addWidget(characterChoice_);
    choices->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(choices);
    layout->addWidget(view_, 1);

    const QSettings settings = Settings();
    const int bytes = settings.value(kRowKey, 16).toInt() == 8 ? 8 : 16;
    rowChoice_->setCurrentIndex(bytes == 8 ? 0 : 1);
    view_->SetBytesPerRow(bytes);
    const int characters = std::clamp(settings.value(kCharactersKey, 0).toInt(), 0, 2);
    characterChoice_->setCurrentIndex(characters);
    view_->SetCharacters(static_cast<c64::CharacterView>(characters));
    connect(rowChoice_, &QComboBox::currentIndexChanged, this, [this](int) {
        classlib::Dispatch([&] {
            const int bytes = rowChoice_->currentData().toInt();
            view_->SetBytesPerRow(bytes);
            Settings().setValue(kRowKey, bytes);
            if (onWidthChanged) onWidthChanged();
        });
    });
    connect(characterChoice_, &QComboBox::currentIndexChanged, this, [this](int) {
        classlib::Dispatch([&] {
            const int characters = characterChoice_->currentData().toInt();
            view_->SetCharacters(static_cast<c64::CharacterView>(characters));
            Settings().setValue(kCharactersKey, characters);
        });
    });
    hide();
}

int HexPane::WidthFor() const {
    const int cw = std::max(1, view_->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const int rows = 2 + (kAddressChars + view_->BytesPerRow() * 4 + 1) * cw + 6;
    return rows + view_->verticalScrollBar()->sizeHint().width() + 4;
}

}  // namespace korpel::ui
