#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <span>
#include <string>

#include "closable_panel.h"
#include "graphics/memory_picture.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace korpel::ui {

class PictureCanvas;

// The bytes from an address drawn as the VIC-II would show them, under the
// listing: the mode, items a row, pixel size and colours are chosen here and
// kept in the user's settings. Page Up and Page Down step one item back or
// on; a click on an item chooses its first byte; Escape closes the panel.
class GraphicsPanel : public ClosablePanel {
public:
    explicit GraphicsPanel(QWidget* parent = nullptr);

    // Called with the address of the item clicked.
    std::function<void(int)> onChosen;

    // The program whose bytes are drawn, asked for at each drawing; none
    // draws the background.
    std::function<graphics::MemoryView()> memory;
    // The text screen of the program's machine, columns and rows, asked for
    // at each drawing of a screen; none: the C64's 40 x 25.
    std::function<std::pair<int, int>()> screenSize;
    // Draws from `address`.
    void ShowFrom(int address);
    // Draws from `address` in `mode`, switching to it (a picture the listing
    // found or the user marked, under the cursor).
    void ShowPicture(graphics::PictureMode mode, int address);
    int From() const { return from_; }
    // Steps `items` items on (back when negative).
    void Step(int items);
    // The address of the item under the canvas's point, or -1.
    int AddressAt(QPoint point) const;

    // What is drawn now, the count filling the canvas.
    graphics::PictureRequest Request() const;
    std::string Caption() const;
    // The pixel size drawn: the one chosen, less where the picture would not fit.
    int ShownScale() const;

    QComboBox* ModeBox() const { return mode_; }
    QSpinBox* ColumnsBox() const { return columns_; }
    QSpinBox* ScaleBox() const { return scale_; }
    QComboBox* ColourBox(int which) const { return colours_[which]; }
    QLineEdit* ExtraAddress() const { return extra_; }
    QLineEdit* ColourMemory() const { return colourMemory_; }
    QWidget* Canvas() const;

    void LoadSettings();
    void SaveSettings() const;
    // Draws again, as the controls and the canvas's size now stand.
    void Redraw();

private:
    void OnReturn(Qt::KeyboardModifiers) override {}
    void Changed();  // a control changed: redraw, remember
    graphics::PictureMode Mode() const;
    // How many items fill the canvas at the chosen scale.
    int FittingCount() const;

    QComboBox* mode_;
    QSpinBox* columns_;
    QSpinBox* scale_;
    QComboBox* colours_[4];
    QLabel* extraLabel_;
    QLineEdit* extra_;  // the charset (screen) or screen memory (bitmaps)
    QLabel* colourLabel_;
    QLineEdit* colourMemory_;  // multicolour bitmap, screen
    QLabel* caption_;
    PictureCanvas* canvas_;
    int from_ = 0;
    bool loading_ = false;
};

}  // namespace korpel::ui
