#pragma once

#include <vector>

#include <QSize>
#include <QWidget>

class QCloseEvent;
class QKeyEvent;
class QMoveEvent;
class QResizeEvent;
class QVBoxLayout;

namespace korpel::classlib {

class TControl;
class TForm;

// The area below a form's menu: lays its controls out by their bounds,
// anchors and alignment.
class FormClientArea : public QWidget {
public:
    explicit FormClientArea(QWidget* parent);

    void SetDesignSize(const QSize& size);
    const QSize& DesignSize() const { return design_; }
    void Add(TControl* control);
    void Remove(TControl* control);
    void Relayout(TControl* control);
    const std::vector<TControl*>& Controls() const { return controls_; }

    QSize sizeHint() const override { return design_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize design_;
    std::vector<TControl*> controls_;
};

// The top-level window of a form: its menu bar above the client area. A
// request to close it, from its close box, Alt+F4 or the system menu, goes to
// the form.
class FormWindow : public QWidget {
public:
    FormWindow(TForm& form, QWidget* parent);

    FormClientArea* ClientArea() const { return clientArea_; }
    QVBoxLayout* Layout() const { return layout_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Return and Enter press the default button; Esc closes a modal form.
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // A window without a minimise box that a window manager minimises
    // anyway, and its owner with it, comes straight back.
    void changeEvent(QEvent* event) override;

private:
    TForm& form_;
    QVBoxLayout* layout_;
    FormClientArea* clientArea_;
};

}  // namespace korpel::classlib
