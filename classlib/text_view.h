#pragma once

#include <Qsci/qsciscintilla.h>

namespace korpel::classlib {

// The Scintilla editor behind TRichEdit. Assistive technology counts the text
// in characters from its start; the editor converts a position through a
// per-line index of them, in the time of one line rather than of the whole
// text, and tells a screen reader where the cursor went after each move.
class TextView final : public QsciScintilla {
public:
    TextView();

    // Characters (code points) before `position`, a byte position.
    long OffsetOfPosition(long position) const;
    // The byte position `offset` characters from the start, clamped to the text.
    long PositionOfOffset(long offset) const;
    long CharacterCount() const;

    // Tab types a tab only when set; otherwise it moves the focus on, as in
    // any other control.
    bool wantTabs = false;

protected:
    bool focusNextPrevChild(bool next) override {
        return wantTabs ? QsciScintilla::focusNextPrevChild(next) : QWidget::focusNextPrevChild(next);
    }

private:
    // Whether offsets count UTF-8 code points, through the line index.
    bool CountsCodePoints() const;
    void CursorMayHaveMoved();

    long cursorOffset_ = -1;
};

}  // namespace korpel::classlib
