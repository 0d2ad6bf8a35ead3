#include "debug_panels.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "debugging/debug_session.h"
#include "event_dispatch.h"
#include "debugging/screen_view.h"
#include "emulation/screen_editor.h"
#include "graphics/c64_palette.h"
#include "graphics/screen_glyphs.h"
#include "text/hex_text.h"

namespace korpel::ui {

namespace {

QString Hex(unsigned value, int digits) {
    std::string text;
    text::AppendHex(text, value, digits);
    return QString::fromStdString(text);
}

std::optional<unsigned> ParseHex(const QString& text, unsigned limit) {
    QString digits = text.trimmed();
    if (digits.startsWith('$')) digits.remove(0, 1);
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty() || value > limit) return std::nullopt;
    return value;
}

QFont FixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

QColor Colour(unsigned number) {
    const graphics::Rgb rgb = graphics::C64Palette()[number & 15];
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// A changed byte's background.
const QColor kChanged(255, 214, 120);

}  // namespace

// --- Registers ---------------------------------------------------------

RegistersPanel::RegistersPanel(const DebugContext& context) : context_(context) {
    setObjectName(QStringLiteral("RegistersPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    static constexpr const char* kNames[] = {"A", "X", "Y", "SP", "PC"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(kNames[i])), i, 0);
        fields_[i] = new QLineEdit();
        fields_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        fields_[i]->setFont(FixedFont());
        fields_[i]->setMaximumWidth(QFontMetrics(FixedFont()).horizontalAdvance(QStringLiteral("$FFFF__")) + 12);
        QObject::connect(fields_[i], &QLineEdit::editingFinished, this, [this] { classlib::Dispatch([this] { Edited(); }); });
        grid->addWidget(fields_[i], i, 1);
    }
    auto* flagRow = new QHBoxLayout();
    static constexpr const char* kFlags = "NV-BDIZC";
    for (int i = 0; i < 8; ++i) {
        flags_[i] = new QCheckBox(QString(QChar(kFlags[i])));
        flags_[i]->setObjectName(QStringLiteral("flag") + QChar(kFlags[i]));
        if (kFlags[i] == '-' || kFlags[i] == 'B') flags_[i]->setEnabled(false);  // not flags a program keeps
        QObject::connect(flags_[i], &QCheckBox::toggled, this, [this] { classlib::Dispatch([this] { Edited(); }); });
        flagRow->addWidget(flags_[i]);
    }
    grid->addWidget(new QLabel(QStringLiteral("P")), 5, 0);
    grid->addLayout(flagRow, 5, 1, 1, 2);
    cycles_ = new QLabel();
    cycles_->setObjectName(QStringLiteral("cycles"));
    banking_ = new QLabel();
    banking_->setObjectName(QStringLiteral("banking"));
    banking_->setWordWrap(true);
    grid->addWidget(cycles_, 6, 0, 1, 3);
    grid->addWidget(banking_, 7, 0, 1, 3);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(2, 1);
    Refresh();
}

void RegistersPanel::Refresh() {
    debugging::DebugSession* session = context_.session();
    const bool editable = session && context_.stopped();
    filling_ = true;
    for (QLineEdit* field : fields_) field->setReadOnly(!editable);
    for (int i = 0; i < 8; ++i) flags_[i]->setEnabled(editable && i != 2 && i != 3);
    if (!session) {
        for (QLineEdit* field : fields_) field->clear();
        for (QCheckBox* flag : flags_) flag->setChecked(false);
        cycles_->setText(QStringLiteral("No program is running."));
        banking_->clear();
        filling_ = false;
        return;
    }
    const emulation::CpuRegisters& r = session->Machine().Cpu().regs;
    const unsigned values[] = {r.a, r.x, r.y, r.s, r.pc};
    for (int i = 0; i < 5; ++i) fields_[i]->setText("$" + Hex(values[i], i == 4 ? 4 : 2));
    for (int i = 0; i < 8; ++i) flags_[i]->setChecked((r.p >> (7 - i)) & 1);
    cycles_->setText(QStringLiteral("cycles: %1").arg(session->Machine().Cycles()));
    banking_->setText(QString::fromStdString(debugging::BankingText(session->Machine())));
    filling_ = false;
}

void RegistersPanel::Edited() {
    debugging::DebugSession* session = context_.session();
    if (filling_ || !session || !context_.stopped()) return;
    emulation::CpuRegisters r = session->Machine().Cpu().regs;
    std::uint8_t* bytes[] = {&r.a, &r.x, &r.y, &r.s};
    for (int i = 0; i < 5; ++i) {
        const std::optional<unsigned> value = ParseHex(fields_[i]->text(), i == 4 ? 0xFFFF : 0xFF);
        if (!value) {
            context_.say(fields_[i]->objectName().toStdString() + " takes a hex number up to " + (i == 4 ? "$FFFF" : "$FF"));
            Refresh();
            return;
        }
        if (i < 4)
            *bytes[i] = static_cast<std::uint8_t>(*value);
        else
            r.pc = static_cast<std::uint16_t>(*value);
    }
    std::uint8_t p = r.p & 0x30;  // the unused bit and B as they stood
    for (int i = 0; i < 8; ++i)
        if (i != 2 && i != 3 && flags_[i]->isChecked()) p |= static_cast<std::uint8_t>(0x80 >> i);
    r.p = p;
    session->SetRegisters(r);
    Refresh();
}

// --- Memory ------------------------------------------------------------

MemoryPanel::MemoryPanel(const DebugContext& context) : context_(context) {
    setObjectName(QStringLiteral("MemoryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    expression_ = new QLineEdit();
    expression_->setObjectName(QStringLiteral("expression"));
    expression_->setPlaceholderText(QStringLiteral("Address, label or expression: $0400, L_0827, ($FB),Y"));
    expression_->setText(QStringLiteral("$0400"));
    QObject::connect(expression_, &QLineEdit::returnPressed, this, [this] { classlib::Dispatch([this] { Refresh(); }); });
    layout->addWidget(expression_);
    table_ = new QTableWidget(kRows, 17);
    table_->setFont(FixedFont());
    // Fixed sizes: a table sized to its contents measures them again at
    // every byte that changes.
    const QFontMetrics metrics(FixedFont());
    table_->horizontalHeader()->setMinimumSectionSize(8);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setDefaultSectionSize(metrics.horizontalAdvance(QStringLiteral("FF")) + 8);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    table_->setShowGrid(false);
    QStringList columns;
    for (int i = 0; i < 16; ++i) columns << Hex(static_cast<unsigned>(i), 1);
    columns << QString();
    table_->setHorizontalHeaderLabels(columns);
    table_->horizontalHeader()->resizeSection(16, metrics.horizontalAdvance(QString(16, 'W')) + 8);
    table_->verticalHeader()->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("$FFFF")) + 12);
    QObject::connect(table_, &QTableWidget::cellChanged, this,
                     [this](int row, int column) { classlib::Dispatch([&] { CellEdited(row, column); }); });
    layout->addWidget(table_, 1);
    Refresh();
}

void MemoryPanel::Refresh() {
    debugging::DebugSession* session = context_.session();
    filling_ = true;
    if (session) {
        std::string error;
        const std::optional<std::uint16_t> at = debugging::EvaluateAddress(expression_->text().toStdString(),
                                                                           session->Machine(), context_.addressOfName, error);
        if (at)
            start_ = static_cast<std::uint16_t>(*at & 0xFFF0);
        else
            context_.say("Memory: " + error);
        expression_->setToolTip(at ? "$" + Hex(*at, 4) : QString::fromStdString(error));
    }
    const bool editable = session && context_.stopped();
    for (int row = 0; row < kRows; ++row) {
        const std::uint16_t base = static_cast<std::uint16_t>(start_ + row * 16);
        if (!table_->verticalHeaderItem(row)) table_->setVerticalHeaderItem(row, new QTableWidgetItem());
        table_->verticalHeaderItem(row)->setText("$" + Hex(base, 4));
        QString characters;
        for (int column = 0; column < 16; ++column) {
            const std::uint16_t address = static_cast<std::uint16_t>(base + column);
            QTableWidgetItem* item = Cell(row, column);
            if (session) {
                const std::uint8_t value = session->Machine().Look(address);
                item->setText(Hex(value, 2));
                item->setBackground(session->Changed(address) ? QBrush(kChanged) : QBrush());
                characters += value >= 0x20 && value < 0x7F ? QChar(value) : QChar('.');
            } else {
                item->setText(QString());
                item->setBackground(QBrush());
            }
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (editable) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
        QTableWidgetItem* chars = Cell(row, 16);
        chars->setText(characters);
        chars->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    filling_ = false;
}

QTableWidgetItem* MemoryPanel::Cell(int row, int column) {
    if (!table_->item(row, column)) table_->setItem(row, column, new QTableWidgetItem());
    return table_->item(row, column);
}

void MemoryPanel::CellEdited(int row, int column) {
    debugging::DebugSession* session = context_.session();
    if (filling_ || !session || !context_.stopped() || column >= 16) return;
    const std::uint16_t address = static_cast<std::uint16_t>(start_ + row * 16 + column);
    const std::optional<unsigned> value = ParseHex(table_->item(row, column)->text(), 0xFF);
    if (!value)
        context_.say("A byte takes a hex number from 00 to FF");
    else
        session->Poke(address, static_cast<std::uint8_t>(*value));
    Refresh();
}

// --- Stack -------------------------------------------------------------

StackPanel::StackPanel(const DebugContext& context) : context_(context) {
    setObjectName(QStringLiteral("StackPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    list_ = new QListWidget();
    list_->setFont(FixedFont());
    layout->addWidget(list_);
    Refresh();
}

void StackPanel::Refresh() {
    list_->clear();
    debugging::DebugSession* session = context_.session();
    if (!session) return;
    const std::vector<debugging::StackEntry> entries = debugging::ReadStack(session->Machine());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const debugging::StackEntry& e = entries[i];
        QString line = "$" + Hex(e.address, 4) + "  " + Hex(e.value, 2);
        if (e.returnTo) {
            const std::string name = context_.nameOfAddress(*e.returnTo);
            line += QStringLiteral("  returns to $%1").arg(Hex(*e.returnTo, 4));
            if (!name.empty()) line += " " + QString::fromStdString(name);
            const std::string caller = context_.nameOfAddress(e.call);
            line += QStringLiteral(" (JSR at $%1%2)").arg(Hex(e.call, 4), caller.empty() ? QString() : " " + QString::fromStdString(caller));
            if (i + 1 < entries.size()) {
                list_->addItem(line);
                const debugging::StackEntry& high = entries[++i];
                list_->addItem("$" + Hex(high.address, 4) + "  " + Hex(high.value, 2));
                continue;
            }
        }
        list_->addItem(line);
    }
}

// --- Screen ------------------------------------------------------------

namespace {

// The picture has two pixels for each of the VIC's, so that the letters
// Korpel draws with a font stay readable.
constexpr int kScale = 2;
constexpr int kCell = 8 * kScale;
constexpr int kBorder = 16 * kScale;
constexpr int kWidth = 320 * kScale + 2 * kBorder, kHeight = 200 * kScale + 2 * kBorder;

// Draws one cell of the screen from its eight rows of pixels.
void DrawRows(QImage& image, int x, int y, const std::uint8_t* rows, QRgb fore, QRgb back) {
    for (int r = 0; r < kCell; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + r)) + x;
        for (int b = 0; b < kCell; ++b) line[b] = (rows[r / kScale] >> (7 - b / kScale)) & 1 ? fore : back;
    }
}

// Draws a multicolour cell: each pair of bits one double-wide pixel in one
// of four colours.
void DrawPairs(QImage& image, int x, int y, const std::uint8_t* rows, const std::array<QRgb, 4>& colours) {
    for (int r = 0; r < kCell; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + r)) + x;
        for (int b = 0; b < kCell; ++b) line[b] = colours[(rows[r / kScale] >> (6 - 2 * (b / (2 * kScale)))) & 3];
    }
}

// The cell's pixels of a glyph Korpel draws with a font, one bit a pixel
// (bit 15 the leftmost), drawn once for each code and set.
using CellBits = std::array<std::uint16_t, kCell>;
const CellBits& FontCell(std::uint8_t code, bool lowerCase, char32_t character) {
    static std::array<std::optional<CellBits>, 512> cells;
    std::optional<CellBits>& cell = cells[code + (lowerCase ? 256 : 0)];
    if (cell) return *cell;
    QImage image(kCell, kCell, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(kCell - 1);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const char32_t text[] = {character};
        painter.drawText(QRect(0, 0, kCell, kCell), Qt::AlignCenter, QString::fromUcs4(text, 1));
    }
    CellBits bits{};
    for (int r = 0; r < kCell; ++r)
        for (int b = 0; b < kCell; ++b)
            if (qGray(image.pixel(b, r)) >= 128) bits[r] |= static_cast<std::uint16_t>(0x8000 >> b);
    cell = bits;
    return *cell;
}

void DrawCell(QImage& image, int x, int y, const CellBits& bits, QRgb fore, QRgb back) {
    for (int r = 0; r < kCell; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + r)) + x;
        for (int b = 0; b < kCell; ++b) line[b] = (bits[r] >> (15 - b)) & 1 ? fore : back;
    }
}

}  // namespace

ScreenPanel::ScreenPanel(const DebugContext& context) : context_(context), picture_(kWidth, kHeight, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("ScreenPanel"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(kWidth / 4, kHeight / 4);
    setToolTip(QStringLiteral("The C64's screen. Type here to press its keys; Ctrl+C copies the screen as text."));
    Refresh();
}

void ScreenPanel::Refresh() {
    debugging::DebugSession* session = context_.session();
    if (!session) {
        picture_.fill(Colour(14));
        QPainter painter(&picture_);
        painter.fillRect(kBorder, kBorder, 320 * kScale, 200 * kScale, Colour(6));
        text_.clear();
        update();
        return;
    }
    const emulation::C64Machine& machine = session->Machine();
    const debugging::ScreenView view = debugging::ReadScreen(machine);
    picture_.fill(Colour(view.border));
    if (!view.blank) {
        using Mode = debugging::ScreenView::Mode;
        const auto ram = machine.Ram();
        const auto rowsAt = [&](unsigned address) {
            std::array<std::uint8_t, 8> rows{};
            for (unsigned r = 0; r < 8; ++r) rows[r] = ram[static_cast<std::uint16_t>(address + r)];
            return rows;
        };
        const QRgb background = Colour(view.background[0]).rgb();
        for (int cell = 0; cell < 1000; ++cell) {
            const int x = kBorder + (cell % 40) * kCell, y = kBorder + (cell / 40) * kCell;
            std::uint8_t code = view.codes[cell];
            if (view.mode == Mode::Bitmap) {
                // The screen byte gives the cell's colours, colour RAM the
                // fourth of a multicolour bitmap.
                const std::array<std::uint8_t, 8> rows = rowsAt(view.bitmap + cell * 8u);
                const QRgb high = Colour(code >> 4).rgb(), low = Colour(code & 15).rgb();
                if (view.multicolourBitmap)
                    DrawPairs(picture_, x, y, rows.data(), {background, high, low, Colour(view.colours[cell]).rgb()});
                else
                    DrawRows(picture_, x, y, rows.data(), high, low);
                continue;
            }
            QRgb back = Colour(view.background[0]).rgb();
            if (view.mode == debugging::ScreenView::Mode::ExtendedColour) {
                back = Colour(view.background[code >> 6]).rgb();
                code &= 0x3F;
            }
            const QRgb fore = Colour(view.colours[cell]).rgb();
            if (view.charset) {
                const std::array<std::uint8_t, 8> rows = rowsAt(*view.charset + code * 8u);
                // Multicolour text: a colour of 8 or more makes the cell's
                // pairs of bits $D021-$D023 and the colour's low three bits.
                if (view.mode == Mode::MulticolourText && (view.colours[cell] & 8))
                    DrawPairs(picture_, x, y, rows.data(),
                              {background, Colour(view.background[1]).rgb(), Colour(view.background[2]).rgb(),
                               Colour(view.colours[cell] & 7).rgb()});
                else
                    DrawRows(picture_, x, y, rows.data(), fore, back);
                continue;
            }
            const graphics::ScreenGlyph glyph = graphics::ScreenGlyphOf(code, view.lowerCase);
            const QRgb f = glyph.reversed ? back : fore, b = glyph.reversed ? fore : back;
            if (glyph.drawn)
                DrawRows(picture_, x, y, glyph.rows.data(), f, b);
            else
                DrawCell(picture_, x, y, FontCell(code, view.lowerCase, glyph.character), f, b);
        }
    }
    text_ = emulation::ScreenText(machine);
    update();
}

std::string ScreenPanel::Text() const { return text_; }

void ScreenPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const double scale = std::min(static_cast<double>(width()) / kWidth, static_cast<double>(height()) / kHeight);
    const QSize size(static_cast<int>(kWidth * scale), static_cast<int>(kHeight * scale));
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, picture_);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight(), 2));
        painter.drawRect(target.adjusted(1, 1, -1, -1));
    }
}

bool ScreenPanel::event(QEvent* event) {
    // Keys typed here are the C64's, not the window's one-key commands.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool copy = key->matches(QKeySequence::Copy);
        if (copy || PetsciiOfKey(key->key(), key->modifiers(), key->text().toStdString())) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return QWidget::event(event);
}

void ScreenPanel::keyPressEvent(QKeyEvent* event) {
    if (!classlib::Dispatch([&] { Typed(event); })) event->accept();
}

void ScreenPanel::Typed(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(QString::fromStdString(text_));
        context_.say("Copied the screen as text");
        return;
    }
    const std::optional<std::uint8_t> petscii = PetsciiOfKey(event->key(), event->modifiers(), event->text().toStdString());
    debugging::DebugSession* session = context_.session();
    if (!petscii || !session) return QWidget::keyPressEvent(event);
    if (!session->Type({*petscii})) {
        context_.say("The keyboard queue is full");
        return;
    }
    if (onTyped) onTyped();
}

std::optional<std::uint8_t> PetsciiOfKey(int key, Qt::KeyboardModifiers modifiers, std::string_view text) {
    const bool shift = modifiers & Qt::ShiftModifier;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    // The C64's own keys, as its keyboard table gives their PETSCII
    // (Commodore 64 Programmer's Reference Guide, appendix C). The function
    // keys stay the window's: F5, F7 and F8 run the program.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return shift ? 0x8D : 0x0D;
        case Qt::Key_Backspace: return 0x14;  // DEL
        case Qt::Key_Insert: return 0x94;
        case Qt::Key_Home: return shift ? 0x93 : 0x13;  // CLR / HOME
        case Qt::Key_Up: return 0x91;
        case Qt::Key_Down: return 0x11;
        case Qt::Key_Left: return 0x9D;
        case Qt::Key_Right: return 0x1D;
        default: break;
    }
    if (text.size() != 1) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 0x41);
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 0xC1);
    // Space, digits and punctuation are where ASCII has them.
    if ((c >= 0x20 && c <= 0x40) || c == '[' || c == ']') return c;
    return std::nullopt;
}

}  // namespace korpel::ui
