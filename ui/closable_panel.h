#pragma once

#include <functional>

#include <QWidget>

class QToolButton;

namespace korpel::ui {

// A panel under the listing that closes with Escape or its × button and
// then says so, to give the focus back. Return and Enter in the widget it
// watches go to OnReturn.
class ClosablePanel : public QWidget {
public:
    // Called once the panel has closed.
    std::function<void()> onClosed;

    void Close();

protected:
    explicit ClosablePanel(QWidget* parent);

    // The × button, which closes the panel.
    QToolButton* MakeCloseButton();
    // Takes the key presses of `widget`, the panel's input.
    void WatchKeys(QWidget* widget);
    virtual void OnReturn(Qt::KeyboardModifiers modifiers) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* watched_ = nullptr;
};

}  // namespace korpel::ui
