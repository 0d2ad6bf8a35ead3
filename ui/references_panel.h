#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QListWidget;

namespace korpel::ui {

// The lines that refer to an address, listed under the view: Return or a
// double click on one goes there, Escape closes the panel.
class ReferencesPanel : public QWidget {
public:
    explicit ReferencesPanel(QWidget* parent = nullptr);

    // Called with the listing line of the entry chosen.
    std::function<void(std::int64_t)> onChosen;
    std::function<void()> onClosed;

    // Each entry: a listing line and its text.
    void Show(const std::string& title, const std::vector<std::pair<std::int64_t, std::string>>& entries);
    void Close();
    QListWidget* List() const { return list_; }
    std::string Title() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int row);

    QLabel* title_;
    QListWidget* list_;
};

}  // namespace korpel::ui
