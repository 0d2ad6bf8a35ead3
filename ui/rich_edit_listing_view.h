#pragma once

#include <string>

#include "listing/disassemble.h"
#include "rich_edit.h"

namespace korpel::ui {

// Lets the listing writer show its file in a text view.
class RichEditListingView : public korpel::listing::ListingView {
public:
    explicit RichEditListingView(korpel::classlib::TRichEdit& view) : view_(view) {}
    void Clear() override { view_.Clear(); }
    void LoadFromFile(const std::string& path) override { view_.Lines().LoadFromFile(path); }
    bool LoadFromFile(const std::string& path, const std::function<bool(double)>& proceed) override {
        return view_.Lines().LoadFromFile(path, [&](std::uint64_t done, std::uint64_t total) {
            return proceed(total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total));
        });
    }

private:
    korpel::classlib::TRichEdit& view_;
};

}  // namespace korpel::ui
