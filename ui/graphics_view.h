#pragma once

#include "component.h"
#include "menu.h"

namespace korpel::ui {

class GraphicsPanel;
class ProgramMapStrip;
class TForm1;

// The View menu's pictures of the program: the graphics panel under the
// listing, which draws the bytes at the cursor, and the program map along
// the listing's right edge.
class GraphicsView : public classlib::TComponent {
public:
    explicit GraphicsView(TForm1& form);

    classlib::TMenuItem* View1;
    classlib::TMenuItem* Graphics1;
    classlib::TMenuItem* ProgramMap1;

    GraphicsPanel& Panel() { return *panel_; }
    ProgramMapStrip& Strip() { return *strip_; }

    void GraphicsClick();
    void ProgramMapClick();

private:
    void ListingChanged();
    void CursorMoved();
    void FocusView();

    TForm1& form_;
    GraphicsPanel* panel_;
    ProgramMapStrip* strip_;
};

}  // namespace korpel::ui
