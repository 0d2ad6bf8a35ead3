#include "rich_edit.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <climits>

#include "exceptions.h"
#include "line_text.h"
#include "text_view.h"

namespace korpel::classlib {

namespace {

using Sci = QsciScintillaBase;

// A load that reports its progress puts the text in in steps of this size.
constexpr std::size_t kLoadStep = 8 << 20;

QsciScintilla* MakeEditor() {
    auto* editor = new TextView();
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

// Scintilla 3 counts positions in int; the rest leaves room for its buffers
// to grow by.
const std::size_t TRichEdit::kCapacity = INT_MAX - (1 << 20);

TRichEdit::TRichEdit(TComponent* owner) : TControl(owner, MakeEditor()), lines_(*this), maxLength_(kCapacity) {
    SetUpDocument();
    SetAnchors(akLeft | akTop | akRight | akBottom);
}

QsciScintilla* TRichEdit::Editor() const { return static_cast<QsciScintilla*>(widget_.data()); }

void TRichEdit::Clear() { Replace({}); }

void TRichEdit::SetMaxLength(std::size_t length) { maxLength_ = length == 0 ? kCapacity : std::min(length, kCapacity); }

void TRichEdit::SetUpDocument() {
    // Code page and line ends belong to the document, not the view.
    Editor()->setUtf8(true);
    Editor()->setEolMode(QsciScintilla::EolUnix);
}

bool TRichEdit::Replace(std::string_view text, const TLoadProgress& progress) {
    // Past its capacity the editor would show bytes the text does not hold.
    if (text.size() > maxLength_)
        throw Exception("Text too large for the view",
                        std::to_string(text.size()) + " bytes; the view holds at most " + std::to_string(maxLength_));
    QsciScintilla* editor = Editor();
    // A read-only view takes the program's text all the same; what it keeps
    // out is the person's typing.
    struct Writable {
        QsciScintilla* editor;
        bool readOnly;
        ~Writable() { editor->setReadOnly(readOnly); }
    } writable{editor, editor->isReadOnly()};
    editor->setReadOnly(false);
    const bool inSteps = progress && text.size() > kLoadStep;
    void* previous = nullptr;
    long firstLine = 0, anchor = 0, caret = 0;
    if (inSteps) {
        firstLine = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
        anchor = editor->SendScintilla(Sci::SCI_GETANCHOR);
        caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
        // Built in a document of its own and shown once complete, so that a
        // cancelled load leaves the view as it was.
        previous = editor->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
        editor->SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, previous);
        editor->setUpdatesEnabled(false);
        void* fresh = editor->SendScintillaPtrResult(Sci::SCI_CREATEDOCUMENT);
        editor->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, fresh);
        editor->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, fresh);  // the view holds it now
        SetUpDocument();
        editor->setReadOnly(false);
    }
    // Undo history of a replaced text would only hold a second copy of it.
    editor->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    editor->SendScintilla(Sci::SCI_CLEARALL);
    bool complete = true;
    try {
        if (!inSteps) {
            if (!text.empty())
                editor->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
        } else {
            // Back to front, each step put in at the very start: every
            // insertion makes the editor count the characters before it, and
            // that is none there. Room for all of it is made at once, or each
            // step would copy what is there.
            editor->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(text.size() + 1));
            std::size_t start = text.size();
            while (start > 0) {
                const std::size_t end = start;
                start = 0;
                if (end > kLoadStep) {
                    // Whole lines, so that no character is split.
                    const std::size_t lineEnd = text.rfind('\n', end - kLoadStep);
                    start = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
                }
                editor->SendScintilla(Sci::SCI_SETEMPTYSELECTION, 0UL);
                editor->SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(end - start), text.data() + start);
                if (!progress(text.size() - start, text.size())) {
                    complete = false;
                    break;
                }
            }
        }
    } catch (...) {
        if (inSteps) {
            editor->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, previous);
            editor->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, previous);
            editor->setUpdatesEnabled(true);
        }
        throw;
    }
    if (inSteps) {
        if (!complete) {
            // As it was, scrolled where it was.
            editor->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, previous);
            editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
            editor->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
        }
        editor->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, previous);
        editor->setUpdatesEnabled(true);
        if (!complete) return false;
    }
    editor->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    editor->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    return true;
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

void TRichEdit::SetWantTabs(bool wantTabs) { static_cast<TextView*>(Editor())->wantTabs = wantTabs; }

bool TRichEdit::WantTabs() const { return static_cast<TextView*>(Editor())->wantTabs; }

void TRichEditLines::LoadFromFile(const std::string& path) { LoadFromFile(path, {}); }

bool TRichEditLines::LoadFromFile(const std::string& path, const TLoadProgress& progress) {
    std::string text;
    try {
        text = ReadWholeFile(path);
    } catch (...) {
        owner_.Clear();
        throw;
    }
    NormaliseLineBreaks(text);
    return owner_.Replace(text, progress);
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
