#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "control.h"
#include "font.h"

class QsciScintilla;

namespace korpel::classlib {

class TRichEdit;

enum TScrollStyle { ssNone, ssBoth };

// Progress of a long load into a view: bytes taken of the total; false
// cancels it.
using TLoadProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// The lines of a text view, read from and written to files.
class TRichEditLines {
public:
    explicit TRichEditLines(TRichEdit& owner) : owner_(owner) {}

    // Replaces the view's text with the file's lines. Throws EFOpenError or
    // EReadError; the view is then left empty.
    void LoadFromFile(const std::string& path);
    // The same, reporting its progress. A cancelled load leaves the view as
    // it was and returns false.
    bool LoadFromFile(const std::string& path, const TLoadProgress& progress);
    // Writes the view's lines, each ending in CR LF. Throws EFCreateError or
    // EWriteError.
    void SaveToFile(const std::string& path) const;

    // The text as the view holds it, lines separated by LF.
    std::string Text() const;
    void SetText(std::string_view text);

private:
    TRichEdit& owner_;
};

// An editable plain-text view. A listing of hundreds of thousands of lines
// must show at once, so it is a Scintilla editor rather than a rich-text one.
class TRichEdit : public TControl {
public:
    explicit TRichEdit(TComponent* owner);

    void Clear();
    TRichEditLines& Lines() { return lines_; }
    const TRichEditLines& Lines() const { return lines_; }

    void SetFont(const TFont& font);
    void SetScrollBars(TScrollStyle style);
    void SetWordWrap(bool wrap);
    void SetReadOnly(bool readOnly);
    // The longest text the view takes, in bytes; 0 sets the editor's own
    // limit, which is also the most it can be set to.
    void SetMaxLength(std::size_t length);
    std::size_t MaxLength() const { return maxLength_; }
    static const std::size_t kCapacity;
    // Off (the default): Tab moves the focus instead of typing a tab.
    void SetWantTabs(bool wantTabs);
    bool WantTabs() const;

    QsciScintilla* Editor() const;

private:
    friend class TRichEditLines;
    // Puts `text` in place of the view's text, outside the undo history;
    // with `progress`, in steps, and cancellable. False when cancelled.
    bool Replace(std::string_view text, const TLoadProgress& progress = {});
    // Sets up a newly made document the way the view reads its text.
    void SetUpDocument();

    TRichEditLines lines_;
    std::size_t maxLength_;
};

}  // namespace korpel::classlib
