#pragma once

#include <optional>
#include <vector>

#include "component.h"
#include "machines/machines.h"
#include "menu.h"
#include "program/program_image.h"

namespace korpel::ui {

class TForm1;

// Options > Machine: the machine the listing is made for, found from the
// file (the default) or chosen, and the Device Comments item naming the
// machine whose registers it comments.
class MachineMenu : public classlib::TComponent {
public:
    explicit MachineMenu(TForm1& form);

    classlib::TMenuItem* Machine1;       // the submenu
    classlib::TMenuItem* FoundMachine1;  // "Found from the File", with the machine found once a program is shown
    std::vector<classlib::TMenuItem*> MachineItems;  // one per machine, in engine/machines' order

    // Sets the marks to the listing options' machine and, for `image`, says
    // which machine was found and whose registers the comments name.
    void Show(const korpel::program::ProgramImage& image);

private:
    void Choose(std::optional<machines::MachineId> machine);

    TForm1& form_;
};

}  // namespace korpel::ui
