#pragma once

#include <cstdint>
#include <string>

namespace korpel::ui {

class ListingNavigator;

// The reader's place in the listing, kept across a rendering of the same
// program (an option toggled, Reload): the item the cursor is on, found again
// by its body offset, and the row of the screen its line stood on. Every
// path that renders the listing again makes one before and restores it after.
class KeptPlace {
public:
    explicit KeptPlace(ListingNavigator& navigator);

    // Puts the cursor back on the item that now holds the byte it was on, on
    // the same row of the screen. Nothing happens when no new listing was
    // shown (the view kept its own), or it is of another program.
    void Restore();

private:
    ListingNavigator& navigator_;
    bool kept_ = false;
    std::uint64_t shown_ = 0;  // the navigator's count of listings shown
    std::string file_;
    std::int64_t offset_ = -1;  // the item's first byte, -1 where no item follows
    std::int64_t above_ = 0;    // lines above that item (a label, the header)
    std::int64_t line_ = 0;     // the cursor's line, where no item follows it
    std::int64_t row_ = 0;      // the cursor line's row on the screen
    std::int64_t column_ = 0;
};

}  // namespace korpel::ui
