#pragma once

#include <Qsci/qsciscintilla.h>

namespace korpel::classlib {

// The Scintilla editor behind TRichEdit. Assistive technology counts the text
// in characters from its start; the editor keeps a per-line index of them so
// that a position converts in the time of one line, not of the whole text,
// and tells a screen reader where the cursor went after each move.
class TextView final : public QsciScintilla {
public:
    TextView();

    // Characters (code points) before `position`, a byte position.
    long OffsetOfPosition(long position) const;
    // The byte position `offset` characters from the start, clamped to the text.
    long PositionOfOffset(long offset) const;
    long CharacterCount() const;

private:
    void CursorMayHaveMoved();

    long cursorOffset_ = -1;
};

}  // namespace korpel::classlib
