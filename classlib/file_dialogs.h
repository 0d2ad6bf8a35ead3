#pragma once

#include <string>

#include "component.h"

namespace korpel::classlib {

enum TOpenOption : unsigned { ofOverwritePrompt = 1 };
using TOpenOptions = unsigned;

// The file-open dialog. Execute shows it modally; true when a file was
// chosen, whose full path FileName then holds and proposes the next time.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);

    bool Execute();

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    void SetTitle(std::string title) { title_ = std::move(title); }
    // "Description|pattern;pattern|Description|pattern..."
    void SetFilter(std::string filter) { filter_ = std::move(filter); }
    // Added, after a dot, to a name chosen without an extension. Without
    // one, the chosen file type's pattern gives it ("*.s": "s").
    void SetDefaultExt(std::string ext) { defaultExt_ = std::move(ext); }
    // The file type of the filter chosen (or to show first), counted from 1.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    void SetOptions(TOpenOptions options) { options_ = options; }
    // A check box in the dialog with `caption`; its state is kept from one
    // Execute to the next.
    void SetCheckBox(std::string caption) { checkBox_ = std::move(caption); }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }

protected:
    TOpenDialog(TComponent* owner, bool save);

private:
    bool AllowReplace(const std::string& path) const;

    bool save_;
    std::string fileName_;
    std::string title_;
    std::string filter_;
    std::string defaultExt_;
    TOpenOptions options_ = 0;
    int filterIndex_ = 1;
    std::string checkBox_;
    bool checked_ = false;
};

// The file-save dialog; with ofOverwritePrompt an existing file is only
// chosen once the user has agreed to replace it.
class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner);
};

// The extension of the filter's `index`th pattern (from 1) when that is one
// plain "*.ext", else empty.
std::string FilterExt(const std::string& filter, int index);

// `name` with ".ext" behind it when its last part has no extension.
std::string WithDefaultExt(const std::string& name, const std::string& ext);

}  // namespace korpel::classlib
