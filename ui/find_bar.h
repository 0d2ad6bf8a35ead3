#pragma once

#include <functional>
#include <string>

#include "closable_panel.h"

class QCheckBox;
class QLineEdit;

namespace korpel::ui {

// The line under the listing where a text to find is typed: Return finds the
// next occurrence, Shift+Return the one before, Escape closes the bar.
class FindBar : public ClosablePanel {
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Called with the text, the direction (true: forward) and whether case
    // matters.
    std::function<void(const std::string&, bool, bool)> onFind;

    void Open();
    std::string Text() const;
    void SetText(const std::string& text);
    bool MatchCase() const;
    void SetMatchCase(bool on);
    QLineEdit* Edit() const { return edit_; }

private:
    void OnReturn(Qt::KeyboardModifiers modifiers) override;
    void Find(bool forward);

    QLineEdit* edit_;
    QCheckBox* matchCase_;
};

}  // namespace korpel::ui
