#include "listing_lexer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include <Qsci/qsciscintilla.h>

#include "listing/listing_colours.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

// Lines styled beyond the screen's edges, for a smooth first scroll.
constexpr long kSpareLines = 100;

listing::Rgb RgbOf(const QColor& c) { return {c.redF(), c.greenF(), c.blueF()}; }
QColor ColourOf(const listing::Rgb& c) {
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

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
    const auto looks = listing::ListingLooks({RgbOf(paper), RgbOf(text), RgbOf(palette.color(QPalette::Link)),
                                     RgbOf(palette.color(QPalette::LinkVisited)),
                                     RgbOf(palette.color(QPalette::Highlight))});
    setDefaultPaper(paper);
    setDefaultColor(text);
    setDefaultFont(font);
    for (int style = 0; style < StyleCount; ++style) {
        // The text colour itself, not its copy through the channels.
        setColor(looks[style].colour == RgbOf(text) ? text : ColourOf(looks[style].colour), style);
        setPaper(paper, style);
        QFont f = font;
        f.setBold(looks[style].bold);
        f.setItalic(looks[style].italic);
        setFont(f, style);
    }
}

void ListingLexer::StyleLine(const char* line, int length, bool addresses, bool rawBytes, char* styles) {
    listing::StyleListingLine(line, length, addresses, rawBytes, styles);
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
