#include "text_view.h"

#include <algorithm>

#include <QAccessible>

#include "text_view_accessible.h"

namespace korpel::classlib {

namespace {

using Sci = QsciScintillaBase;
constexpr unsigned long kCodePoints = Sci::SC_LINECHARACTERINDEX_UTF32;

}  // namespace

TextView::TextView() {
    InstallTextViewAccessibility();
    QObject::connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { CursorMayHaveMoved(); });
}

bool TextView::CountsCodePoints() const {
    if (SendScintilla(SCI_GETCODEPAGE) != SC_CP_UTF8) return false;
    // Made on first use, as keeping it costs a little on every change: only
    // assistive technology asks. Scintilla then keeps it up to date, in the
    // time of the lines changed.
    if (!(SendScintilla(SCI_GETLINECHARACTERINDEX) & kCodePoints))
        SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, kCodePoints);
    return true;
}

long TextView::OffsetOfPosition(long position) const {
    position = std::clamp(position, 0L, SendScintilla(SCI_GETLENGTH));
    // Outside UTF-8 every byte is a character.
    if (!CountsCodePoints()) return position;
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), static_cast<long>(kCodePoints)) +
           SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), position);
}

long TextView::PositionOfOffset(long offset) const {
    if (offset <= 0) return 0;
    if (offset >= CharacterCount()) return SendScintilla(SCI_GETLENGTH);
    if (!CountsCodePoints()) return offset;
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                                    static_cast<long>(kCodePoints));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long before =
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), static_cast<long>(kCodePoints));
    return SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(lineStart), offset - before);
}

long TextView::CharacterCount() const { return OffsetOfPosition(SendScintilla(SCI_GETLENGTH)); }

void TextView::CursorMayHaveMoved() {
    // Qt passes the event on only to an active screen reader; without one,
    // building the index for it would be wasted.
    if (!QAccessible::isActive()) {
        cursorOffset_ = -1;
        return;
    }
    const long offset = OffsetOfPosition(SendScintilla(SCI_GETCURRENTPOS));
    if (offset == cursorOffset_) return;
    cursorOffset_ = offset;
    QAccessibleTextCursorEvent event(this, static_cast<int>(offset));
    QAccessible::updateAccessibility(&event);
}

}  // namespace korpel::classlib
