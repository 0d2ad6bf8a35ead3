#include "text_view_accessible.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QFont>
#include <QString>

#include "text_view.h"

namespace korpel::classlib {

namespace {

using Sci = QsciScintillaBase;

// The text, cursor and selection of a TextView, in characters from the start
// of the text, as assistive technology counts them.
class TextViewAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit TextViewAccessible(TextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.multiLine = true;
        if (View()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        return state;
    }

    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (index != 0 || Send(Sci::SCI_GETSELECTIONEMPTY)) return;
        *startOffset = Offset(Send(Sci::SCI_GETSELECTIONSTART));
        *endOffset = Offset(Send(Sci::SCI_GETSELECTIONEND));
    }
    int selectionCount() const override { return Send(Sci::SCI_GETSELECTIONEMPTY) ? 0 : 1; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override {
        if (index == 0) Send(Sci::SCI_SETEMPTYSELECTION, Send(Sci::SCI_GETCURRENTPOS));
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index == 0) Send(Sci::SCI_SETSEL, Position(startOffset), Position(endOffset));
    }

    int cursorPosition() const override { return Offset(Send(Sci::SCI_GETCURRENTPOS)); }
    void setCursorPosition(int offset) override { Send(Sci::SCI_GOTOPOS, Position(offset)); }

    QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
    QString text(int startOffset, int endOffset) const override {
        return Range(Position(startOffset), Position(endOffset));
    }
    int characterCount() const override { return static_cast<int>(View()->CharacterCount()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        *startOffset = *endOffset = -1;
        long start = 0, end = 0;
        if (!Bounds(Position(offset), type, &start, &end) || start == 0) return {};
        if (!Bounds(Before(start), type, &start, &end)) return {};
        return Found(start, end, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        *startOffset = *endOffset = -1;
        long start = 0, end = 0;
        if (!Bounds(Position(offset), type, &start, &end) || end >= Send(Sci::SCI_GETLENGTH)) return {};
        if (!Bounds(end, type, &start, &end)) return {};
        return Found(start, end, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        *startOffset = *endOffset = -1;
        long start = 0, end = 0;
        if (!Bounds(Position(offset), type, &start, &end)) return {};
        return Found(start, end, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const long position = Position(offset);
        const long next = Send(Sci::SCI_POSITIONAFTER, position);
        const int x = static_cast<int>(Send(Sci::SCI_POINTXFROMPOSITION, 0, position));
        const int y = static_cast<int>(Send(Sci::SCI_POINTYFROMPOSITION, 0, position));
        const long line = Send(Sci::SCI_LINEFROMPOSITION, position);
        const QByteArray character = Range(position, next).toUtf8();
        int width = static_cast<int>(View()->SendScintilla(
            Sci::SCI_TEXTWIDTH, static_cast<uintptr_t>(Send(Sci::SCI_GETSTYLEAT, position)), character.constData()));
        if (next == position || Send(Sci::SCI_LINEFROMPOSITION, next) != line) width = 1;
        QRect rect(x, y, width, static_cast<int>(Send(Sci::SCI_TEXTHEIGHT, line)));
        rect.moveTo(View()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = View()->viewport()->mapFromGlobal(point);
        // A point left of or above the text is none of it, so no clamping here.
        const long position = View()->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                                    static_cast<unsigned long>(local.x()), static_cast<long>(local.y()));
        return position < 0 ? -1 : Offset(position);
    }
    void scrollToSubstring(int startOffset, int endOffset) override {
        Send(Sci::SCI_SCROLLRANGE, Position(endOffset), Position(startOffset));
    }

    // The style of the character and the run of it on the character's line.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        const long position = Position(offset);
        const long style = Send(Sci::SCI_GETSTYLEAT, position);
        const long line = Send(Sci::SCI_LINEFROMPOSITION, position);
        const long lineStart = Send(Sci::SCI_POSITIONFROMLINE, line);
        const long lineEnd = Send(Sci::SCI_GETLINEENDPOSITION, line);
        long start = position;
        while (start > lineStart && Send(Sci::SCI_GETSTYLEAT, start - 1) == style) --start;
        long end = position;
        while (end < lineEnd && Send(Sci::SCI_GETSTYLEAT, end) == style) ++end;
        if (end == position) end = Send(Sci::SCI_POSITIONAFTER, position);
        *startOffset = Offset(start);
        *endOffset = Offset(end);

        char family[128] = {};
        View()->SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(style), static_cast<void*>(family));
        QString attrs;
        Add(attrs, "background-color", Rgb(Send(Sci::SCI_STYLEGETBACK, style)));
        Add(attrs, "color", Rgb(Send(Sci::SCI_STYLEGETFORE, style)));
        Add(attrs, "font-family", QLatin1Char('"') + Escaped(QString::fromUtf8(family)) + QLatin1Char('"'));
        Add(attrs, "font-size", QString::number(Send(Sci::SCI_STYLEGETSIZE, style)) + QLatin1String("pt"));
        Add(attrs, "font-style", QLatin1String(Send(Sci::SCI_STYLEGETITALIC, style) ? "italic" : "normal"));
        Add(attrs, "font-weight",
            QLatin1String(Send(Sci::SCI_STYLEGETWEIGHT, style) > QFont::Normal ? "bold" : "normal"));
        if (Send(Sci::SCI_STYLEGETUNDERLINE, style)) Add(attrs, "text-underline-type", QLatin1String("single"));
        return attrs;
    }

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override {
        const QByteArray bytes = text.toUtf8();
        View()->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(Position(offset)), bytes.constData());
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Send(Sci::SCI_SETTARGETRANGE, Position(startOffset), Position(endOffset));
        const QByteArray bytes = text.toUtf8();
        View()->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    }

private:
    TextView* View() const { return static_cast<TextView*>(widget()); }
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const {
        return View()->SendScintilla(message, wParam, lParam);
    }
    long Send(unsigned int message, long wParam, long lParam = 0) const {
        return Send(message, static_cast<unsigned long>(std::max(wParam, 0L)), lParam);
    }
    long Send(unsigned int message, int wParam, long lParam = 0) const {
        return Send(message, static_cast<long>(wParam), lParam);
    }
    int Offset(long position) const { return static_cast<int>(View()->OffsetOfPosition(position)); }
    long Position(int offset) const {
        return View()->PositionOfOffset(offset < 0 ? View()->CharacterCount() : offset);
    }
    long Before(long position) const { return Send(Sci::SCI_POSITIONBEFORE, position); }

    QString Range(long start, long end) const {
        if (end <= start) return {};
        QByteArray bytes(static_cast<int>(end - start + 1), '\0');
        View()->SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, bytes.data());
        return QString::fromUtf8(bytes.constData(), static_cast<int>(end - start));
    }
    QString Found(long start, long end, int* startOffset, int* endOffset) const {
        *startOffset = Offset(start);
        *endOffset = Offset(end);
        return Range(start, end);
    }

    // The piece of `type` around `position`: a word is the one the position
    // touches, else the one before it; a line includes its break.
    bool Bounds(long position, QAccessible::TextBoundaryType type, long* start, long* end) const {
        switch (type) {
            case QAccessible::CharBoundary:
                *start = position;
                *end = Send(Sci::SCI_POSITIONAFTER, position);
                return *end > *start;
            case QAccessible::WordBoundary:
                *start = Send(Sci::SCI_WORDSTARTPOSITION, position, 1L);
                *end = Send(Sci::SCI_WORDENDPOSITION, position, 1L);
                if (*start == *end) {
                    *end = Send(Sci::SCI_WORDSTARTPOSITION, position, 0L);
                    if (*end == 0) return false;
                    *start = Send(Sci::SCI_WORDSTARTPOSITION, *end, 1L);
                }
                return true;
            case QAccessible::LineBoundary: {
                const long line = Send(Sci::SCI_LINEFROMPOSITION, position);
                *start = Send(Sci::SCI_POSITIONFROMLINE, line);
                *end = Send(Sci::SCI_POSITIONFROMLINE, line + 1);
                return *end > *start;
            }
            case QAccessible::NoBoundary:
                *start = 0;
                *end = Send(Sci::SCI_GETLENGTH);
                return true;
            case QAccessible::SentenceBoundary:
            case QAccessible::ParagraphBoundary:
                break;
        }
        return false;
    }

    static void Add(QString& attrs, const char* name, const QString& value) {
        attrs += QLatin1String(name) + QLatin1Char(':') + value + QLatin1Char(';');
    }
    static QString Rgb(long colour) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(colour & 0xff).arg((colour >> 8) & 0xff).arg((colour >> 16) & 0xff);
    }
    static QString Escaped(QString text) {
        for (const QChar c : {QChar('\\'), QChar(':'), QChar(','), QChar('='), QChar(';'), QChar('"')})
            text.replace(c, QString(QChar('\\')) + c);
        return text;
    }
};

// Asked for each class of an object from the most derived one up, so this
// answers for a TextView before the editor's own factory would.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QsciScintilla")) return nullptr;
    auto* view = dynamic_cast<TextView*>(object);
    return view ? new TextViewAccessible(view) : nullptr;
}

}  // namespace

void InstallTextViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace korpel::classlib
