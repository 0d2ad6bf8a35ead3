#include "listing_lexer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include <Qsci/qsciscintilla.h>

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

// Widths of the listing's fixed columns.
constexpr int kAddressField = 6;
constexpr int kRawByteField = 15;
// Lines styled beyond the screen's edges, for a smooth first scroll.
constexpr long kSpareLines = 100;

double Luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                            static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                            static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
}

// `wanted`, moved towards the text colour until it reads well on `paper`.
QColor Readable(const QColor& wanted, const QColor& paper, const QColor& text, double ratio) {
    for (double t = 0; t <= 1.0; t += 0.1) {
        const QColor c = Mix(wanted, text, t);
        if (Contrast(c, paper) >= ratio) return c;
    }
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

ListingLexer::ListingLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString ListingLexer::description(int style) const {
    switch (style) {
        case Default: return QStringLiteral("Default");
        case Address: return QStringLiteral("Address");
        case RawBytes: return QStringLiteral("Raw bytes");
        case Mnemonic: return QStringLiteral("Mnemonic");
        case Operand: return QStringLiteral("Operand");
        case Label: return QStringLiteral("Label");
        case Directive: return QStringLiteral("Directive");
        case Comment: return QStringLiteral("Comment");
        default: return {};
    }
}

void ListingLexer::SetColumns(bool addresses, bool rawBytes) {
    addresses_ = addresses;
    rawBytes_ = rawBytes;
}

void ListingLexer::SetLook(const QPalette& palette, const QFont& font) {
    const QColor paper = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor muted = Readable(Mix(text, paper, 0.45), paper, text, 4.5);
    const QColor colours[StyleCount] = {
        text,
        muted,
        Readable(Mix(text, paper, 0.35), paper, text, 4.5),
        Readable(palette.color(QPalette::Link), paper, text, 4.5),
        text,
        Readable(palette.color(QPalette::LinkVisited), paper, text, 4.5),
        Readable(palette.color(QPalette::Highlight), paper, text, 4.5),
        Readable(Mix(palette.color(QPalette::Link), muted, 0.6), paper, text, 4.5),
    };
    setDefaultPaper(paper);
    setDefaultColor(text);
    setDefaultFont(font);
    for (int style = 0; style < StyleCount; ++style) {
        setColor(colours[style], style);
        setPaper(paper, style);
        QFont f = font;
        if (style == Mnemonic || style == Label) f.setBold(true);
        if (style == Comment) f.setItalic(true);
        setFont(f, style);
    }
}

void ListingLexer::StyleLine(const char* line, int length, bool addresses, bool rawBytes, char* styles) {
    std::memset(styles, Default, static_cast<std::size_t>(length));
    if (length == 0) return;
    auto fill = [&](int from, int to, Style style) {
        for (int i = std::max(0, from); i < std::min(length, to); ++i) styles[i] = static_cast<char>(style);
    };
    // A comment runs from its ';' to the end of the line.
    int end = length;
    if (const void* semicolon = std::memchr(line, ';', static_cast<std::size_t>(length))) {
        end = static_cast<int>(static_cast<const char*>(semicolon) - line);
        fill(end, length, Comment);
    }
    if (line[0] == '*' || line[0] == '.') {
        fill(0, end, Directive);
        return;
    }
    if (std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_') {
        // An equate of the analysed listing: "CHROUT = $FFD2".
        int name = 0;
        while (name < end && (std::isalnum(static_cast<unsigned char>(line[name])) || line[name] == '_')) ++name;
        int equals = name;
        while (equals < end && IsBlank(line[equals])) ++equals;
        if (equals < end && line[equals] == '=') {
            fill(0, name, Label);
            fill(equals, end, Operand);
            return;
        }
    }
    int pos = 0;
    if (!IsBlank(line[0])) {
        // A label stands alone at the start of its line, ending in ':'.
        int word = 0;
        while (word < end && !IsBlank(line[word])) ++word;
        if (word > 0 && line[word - 1] == ':') {
            fill(0, word, Label);
            pos = word;
        }
    }
    if (pos == 0) {
        if (addresses) {
            fill(0, std::min(end, 4), Address);
            pos = kAddressField;
        } else {
            // Items of an analysed listing stand indented in its place.
            while (pos < end && IsBlank(line[pos])) ++pos;
        }
        if (rawBytes) {
            fill(pos, std::min(end, pos + kRawByteField), RawBytes);
            pos += kRawByteField;
        }
    }
    while (pos < end && IsBlank(line[pos])) ++pos;
    int word = pos;
    while (word < end && !IsBlank(line[word])) ++word;
    fill(pos, word, pos < end && (line[pos] == '.' || line[pos] == '!') ? Directive : Mnemonic);
    int operand = word;
    while (operand < end && IsBlank(line[operand])) ++operand;
    int last = end;
    while (last > operand && IsBlank(line[last - 1])) --last;
    fill(operand, last, Operand);
}

void ListingLexer::styleText(int start, int end) {
    QsciScintilla* view = editor();
    if (!view || end <= start) return;
    // Scintilla asks for everything from the last line styled up to what it
    // shows, and for the whole text when a lexer is set; after a jump deep
    // into a long listing that is most of it. Each line is styled on its
    // own, so only the lines on the screen and a margin around them are
    // done, wherever the view stands; the mark of what is styled goes back
    // to where the skipped lines begin, so they are asked for again when
    // they come into view.
    const long requested = start;
    const long topLine = view->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long screen = view->SendScintilla(Sci::SCI_LINESONSCREEN);
    const long top = view->SendScintilla(Sci::SCI_POSITIONFROMLINE,
                                         static_cast<unsigned long>(std::max(0L, topLine - kSpareLines)));
    const long bottomLine = topLine + screen + kSpareLines;
    const bool skippingBefore = top > start;
    if (skippingBefore) start = static_cast<int>(top);
    if (view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)) > bottomLine)
        end = static_cast<int>(view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(bottomLine)));
    if (end <= start) return;
    // Whole lines: the fields are found from the start of each.
    const long firstLine = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const long lastLine = view->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
    const long from = view->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine));
    const long to = view->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine));
    const long length = std::max(0L, std::max<long>(to, end) - from);
    const char* chars = reinterpret_cast<const char*>(
        view->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length));
    if (!chars) return;
    std::vector<char> styles(static_cast<std::size_t>(length), Default);
    long lineStart = 0;
    for (long i = 0; i <= length; ++i) {
        if (i == length || chars[i] == '\n') {
            if (listing_)
                StyleLine(chars + lineStart, static_cast<int>(i - lineStart), addresses_, rawBytes_,
                          styles.data() + lineStart);
            if (i < length) styles[static_cast<std::size_t>(i)] = Default;
            lineStart = i + 1;
        }
    }
    startStyling(static_cast<int>(from));
    // Runs of one style at a time.
    long run = 0;
    for (long i = 1; i <= length; ++i) {
        if (i == length || styles[static_cast<std::size_t>(i)] != styles[static_cast<std::size_t>(run)]) {
            setStyling(static_cast<int>(i - run), styles[static_cast<std::size_t>(run)]);
            run = i;
        }
    }
    if (skippingBefore) view->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(requested));
}

}  // namespace korpel::ui
