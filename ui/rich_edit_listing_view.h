#pragma once

#include <string>

#include "disassemble.h"
#include "rich_edit.h"

namespace korpel::ui {

// Lets the listing writer show its file in a text view.
class RichEditListingView : public korpel::ListingView {
public:
    explicit RichEditListingView(korpel::classlib::TRichEdit& view) : view_(view) {}
    void Clear() override { view_.Clear(); }
    void LoadFromFile(const std::string& path) override { view_.Lines().LoadFromFile(path); }

private:
    korpel::classlib::TRichEdit& view_;
};

}  // namespace korpel::ui
