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
    // Kept up to date by Scintilla on every change, in the time of the lines
    // changed.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, kCodePoints);
    QObject::connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { CursorMayHaveMoved(); });
}

long TextView::OffsetOfPosition(long position) const {
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(std::max(position, 0L)));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), static_cast<long>(kCodePoints)) +
           SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), std::max(position, lineStart));
}

long TextView::PositionOfOffset(long offset) const {
    if (offset <= 0) return 0;
    if (offset >= CharacterCount()) return SendScintilla(SCI_GETLENGTH);
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                                    static_cast<long>(kCodePoints));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long before =
        SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), static_cast<long>(kCodePoints));
    return SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(lineStart), offset - before);
}

long TextView::CharacterCount() const { return OffsetOfPosition(SendScintilla(SCI_GETLENGTH)); }

void TextView::CursorMayHaveMoved() {
    const long offset = OffsetOfPosition(SendScintilla(SCI_GETCURRENTPOS));
    if (offset == cursorOffset_) return;
    cursorOffset_ = offset;
    QAccessibleTextCursorEvent event(this, static_cast<int>(offset));
    QAccessible::updateAccessibility(&event);
}

}  // namespace korpel::classlib
