#pragma once

#include <cstdint>
#include <memory>

#include "component.h"
#include "menu.h"

namespace korpel::listing {
class FlowArrows;
}

namespace korpel::ui {

class FlowArrowsMargin;
class HexPane;
class RoutinesWindow;
class TForm1;

// Seeing the program's shape: Options > Show References, Search >
// Routines..., View > Flow Arrows and View > Hex Dump. They read the
// listing shown and what it was written from (its references and routines),
// and follow the cursor.
class ShapeView : public classlib::TComponent {
public:
    explicit ShapeView(TForm1& form);
    ~ShapeView() override;

    classlib::TMenuItem* ShowReferences1;
    classlib::TMenuItem* Routines1;
    classlib::TMenuItem* FlowArrows1;
    classlib::TMenuItem* HexDump1;

    FlowArrowsMargin& Arrows() { return *arrows_; }
    HexPane& Hex() { return *hex_; }
    // The Routines window, once opened (null before).
    RoutinesWindow* Routines() { return routines_; }

    void ShowReferencesClick();
    void RoutinesClick();
    void FlowArrowsClick();
    void HexDumpClick();

private:
    void ListingChanged();
    void CursorMoved();
    void SelectionChanged();
    // The bytes of the selected lines' items in the hex dump, and back.
    void SelectBytes(std::int64_t first, std::int64_t last);
    void GoToOffset(std::int64_t offset);
    // The Routines window's rows from the listing shown; false without one.
    bool FillRoutines();
    void LayOut();
    void FocusView();

    TForm1& form_;
    FlowArrowsMargin* arrows_;
    HexPane* hex_;
    RoutinesWindow* routines_ = nullptr;
    bool arrowsStale_ = true;  // the arrows are built when first shown after a listing
    bool selecting_ = false;   // a selection the hex dump made is going into the view
};

}  // namespace korpel::ui
