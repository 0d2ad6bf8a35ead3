#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>
#include <QWidget>

#include "debugging/machine_views.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTableWidget;
class QTableWidgetItem;

namespace korpel::debugging {
class DebugSession;
}

namespace korpel::ui {

// What the panels are given of the program being debugged: the session
// (null when none is live), the listing's names both ways, and whether the
// machine is stopped (the panels edit only then).
struct DebugContext {
    std::function<debugging::DebugSession*()> session;
    std::function<bool()> stopped;
    debugging::NameLookup addressOfName;
    std::function<std::string(std::uint16_t)> nameOfAddress;  // empty: none
    std::function<void(const std::string&)> say;               // the status bar
};

// The registers: A, X, Y, SP, PC in hex, P as its flags, the cycles and the
// processor port's banking. Editable while stopped.
class RegistersPanel : public QWidget {
public:
    explicit RegistersPanel(const DebugContext& context);
    void Refresh();

private:
    void Edited();
    const DebugContext& context_;
    std::array<QLineEdit*, 5> fields_{};  // A X Y SP PC
    std::array<QCheckBox*, 8> flags_{};   // N V - B D I Z C
    QLabel* cycles_;
    QLabel* banking_;
    bool filling_ = false;
};

// Memory as the CPU sees it, 16 bytes a row in hex and as characters, from
// an address, a label or an expression such as ($FB), followed again at
// every stop; the bytes the last step changed stand out. Editable while
// stopped.
class MemoryPanel : public QWidget {
public:
    static constexpr int kRows = 16;
    explicit MemoryPanel(const DebugContext& context);
    void Refresh();
    QLineEdit* Expression() const { return expression_; }
    QTableWidget* Table() const { return table_; }
    std::uint16_t Start() const { return start_; }

private:
    void CellEdited(int row, int column);
    QTableWidgetItem* Cell(int row, int column);
    const DebugContext& context_;
    QLineEdit* expression_;
    QTableWidget* table_;
    std::uint16_t start_ = 0;
    bool filling_ = false;
};

// The stack page above the stack pointer, with the return addresses on it
// named by the listing's labels.
class StackPanel : public QWidget {
public:
    explicit StackPanel(const DebugContext& context);
    void Refresh();
    QListWidget* List() const { return list_; }

private:
    const DebugContext& context_;
    QListWidget* list_;
};

// The VIC's 40 x 25 text screen with its border. Copy (Ctrl+C) puts the
// screen on the clipboard as text; keys typed while it has the focus go to
// the keyboard queue.
class ScreenPanel : public QWidget {
public:
    explicit ScreenPanel(const DebugContext& context);
    void Refresh();
    // The screen as 25 lines of text.
    std::string Text() const;
    const QImage& Picture() const { return picture_; }
    // Called after keys were typed, so that a waiting program runs on.
    std::function<void()> onTyped;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Typed(QKeyEvent* event);
    const DebugContext& context_;
    QImage picture_;
    std::string text_;
};

// The PETSCII a key press types on a C64 (letters unshifted as $41-$5A,
// with Shift as $C1-$DA; Return, Backspace as DEL, the cursor keys, Home),
// or none.
std::optional<std::uint8_t> PetsciiOfKey(int key, Qt::KeyboardModifiers modifiers, std::string_view text);

}  // namespace korpel::ui
