#pragma once

#include <functional>
#include <string>

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace korpel::ui {

// The line under the listing where a text to find is typed: Return finds the
// next occurrence, Shift+Return the one before, Escape closes the bar.
class FindBar : public QWidget {
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Called with the text, the direction (true: forward) and whether case
    // matters.
    std::function<void(const std::string&, bool, bool)> onFind;
    // Called once the bar has closed, to give the focus back.
    std::function<void()> onClosed;

    void Open();
    void Close();
    std::string Text() const;
    void SetText(const std::string& text);
    bool MatchCase() const;
    void SetMatchCase(bool on);
    QLineEdit* Edit() const { return edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Find(bool forward);

    QLineEdit* edit_;
    QCheckBox* matchCase_;
};

}  // namespace korpel::ui
