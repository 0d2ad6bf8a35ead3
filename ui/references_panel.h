#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "closable_panel.h"

class QLabel;
class QListWidget;

namespace korpel::ui {

// The lines that refer to an address, listed under the view: Return or a
// double click on one goes there, Escape closes the panel.
class ReferencesPanel : public ClosablePanel {
public:
    explicit ReferencesPanel(QWidget* parent = nullptr);

    // Called with the listing line of the entry chosen.
    std::function<void(std::int64_t)> onChosen;

    // Each entry: a listing line and its text.
    void Show(const std::string& title, const std::vector<std::pair<std::int64_t, std::string>>& entries);
    QListWidget* List() const { return list_; }
    std::string Title() const;

private:
    void OnReturn(Qt::KeyboardModifiers) override;
    void Choose(int row);

    QLabel* title_;
    QListWidget* list_;
};

}  // namespace korpel::ui
