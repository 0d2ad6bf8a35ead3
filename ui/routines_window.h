#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace korpel::ui {

// One routine as the window lists it.
struct RoutineRow {
    std::string label;       // empty for none
    std::uint16_t address = 0;
    std::int64_t length = 0;
    int callers = 0;
    std::int64_t offset = 0;  // body offset, where Go to leads
};

// Search > Routines...: a window titled "Routines" that lists every routine
// the analysis found, by label, address, length and the places that call
// it; a click on a column's heading sorts by it, typing narrows the list,
// Return (or a double click) goes to the routine and Find References lists
// who refers to it.
class RoutinesWindow : public QDialog {
public:
    explicit RoutinesWindow(QWidget* parent);

    void SetRoutines(const std::vector<RoutineRow>& routines);
    // The rows shown, in the order shown: the routines' body offsets.
    std::vector<std::int64_t> ShownOffsets() const;
    QLineEdit& Filter() { return *filter_; }
    QTreeView& Table() { return *table_; }
    QPushButton& FindReferencesButton() { return *references_; }

    std::function<void(std::int64_t offset)> onGoTo;
    std::function<void(std::int64_t offset)> onFindReferences;

protected:
    void keyPressEvent(class QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The body offset of the selected row, else of the first shown; -1 for none.
    std::int64_t Chosen() const;
    void Act(const std::function<void(std::int64_t)>& action);

    QLineEdit* filter_;
    QTreeView* table_;
    QStandardItemModel* model_;
    QSortFilterProxyModel* proxy_;
    QPushButton* goTo_;
    QPushButton* references_;
};

}  // namespace korpel::ui
