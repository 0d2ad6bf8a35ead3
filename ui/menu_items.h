#pragma once

#include <functional>

#include <QKeySequence>

#include "menu.h"

namespace korpel::ui {

// A menu item of `owner` put into `parent` before the item at `index` (-1:
// at the end), with its handler and key.
inline classlib::TMenuItem* NewMenuItem(classlib::TComponent* owner, classlib::TMenuItem* parent, int index,
                                        const char* caption, const std::function<void()>& handler,
                                        const QKeySequence& key = {}) {
    auto* item = new classlib::TMenuItem(owner);
    item->SetCaption(caption);
    if (handler) item->OnClick = [handler](classlib::TObject*) { handler(); };
    if (!key.isEmpty()) item->SetShortCut(key);
    parent->Insert(index < 0 ? parent->Count() : index, item);
    return item;
}

}  // namespace korpel::ui
