#include "rich_edit.h"

#include <Qsci/qsciscintilla.h>

#include "line_text.h"
#include "text_view.h"

namespace korpel::classlib {

namespace {

using Sci = QsciScintillaBase;

QsciScintilla* MakeEditor() {
    auto* editor = new TextView();
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolUnix);
    editor->SendScintilla(Sci::SCI_SETPASTECONVERTENDINGS, 1UL);
    editor->setWrapMode(QsciScintilla::WrapNone);
    // A bare text area: no line numbers, symbols or folding.
    const long margins = editor->SendScintilla(Sci::SCI_GETMARGINS);
    for (long i = 0; i < margins; ++i) editor->setMarginWidth(static_cast<int>(i), 0);
    // The horizontal scroll range follows the longest line shown.
    editor->SendScintilla(Sci::SCI_SETSCROLLWIDTH, 1UL);
    editor->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 1UL);
    return editor;
}

}  // namespace

TRichEdit::TRichEdit(TComponent* owner) : TControl(owner, MakeEditor()), lines_(*this) {
    SetAnchors(akLeft | akTop | akRight | akBottom);
}

QsciScintilla* TRichEdit::Editor() const { return static_cast<QsciScintilla*>(widget_.data()); }

void TRichEdit::Clear() { Replace({}); }

void TRichEdit::Replace(std::string_view text) {
    QsciScintilla* editor = Editor();
    // Undo history of a replaced text would only hold a second copy of it.
    editor->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    editor->SendScintilla(Sci::SCI_CLEARALL);
    if (!text.empty())
        editor->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    editor->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    editor->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
}

void TRichEdit::SetFont(const TFont& font) {
    // Scintilla takes the family by name only, so it must be one that exists.
    Editor()->setFont(ToQFont(font));
}

void TRichEdit::SetScrollBars(TScrollStyle style) {
    Editor()->SendScintilla(Sci::SCI_SETHSCROLLBAR, style == ssBoth ? 1UL : 0UL);
    Editor()->SendScintilla(Sci::SCI_SETVSCROLLBAR, style == ssBoth ? 1UL : 0UL);
}

void TRichEdit::SetWordWrap(bool wrap) {
    Editor()->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void TRichEdit::SetReadOnly(bool readOnly) { Editor()->setReadOnly(readOnly); }

void TRichEditLines::LoadFromFile(const std::string& path) {
    std::string text;
    try {
        text = ReadWholeFile(path);
    } catch (...) {
        owner_.Clear();
        throw;
    }
    NormaliseLineBreaks(text);
    owner_.Replace(text);
}

void TRichEditLines::SaveToFile(const std::string& path) const {
    QsciScintilla* editor = owner_.Editor();
    const auto length = static_cast<std::size_t>(editor->SendScintilla(Sci::SCI_GETLENGTH));
    // The editor's own buffer, without a copy.
    const char* chars = static_cast<const char*>(editor->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    SaveLinesToFile(std::string_view(chars ? chars : "", chars ? length : 0), path);
}

std::string TRichEditLines::Text() const {
    QsciScintilla* editor = owner_.Editor();
    const auto length = static_cast<std::size_t>(editor->SendScintilla(Sci::SCI_GETLENGTH));
    const char* chars = static_cast<const char*>(editor->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    return chars ? std::string(chars, length) : std::string();
}

void TRichEditLines::SetText(std::string_view text) {
    std::string normal(text);
    NormaliseLineBreaks(normal);
    owner_.Replace(normal);
}

}  // namespace korpel::classlib
