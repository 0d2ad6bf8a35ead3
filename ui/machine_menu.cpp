#include "machine_menu.h"

#include "machines/machine_choice.h"
#include "main_window.h"

namespace korpel::ui {

namespace {

constexpr int kMachineGroup = 2;  // Device Comments' radio items are group 1

}  // namespace

MachineMenu::MachineMenu(TForm1& form) : TComponent(&form), form_(form) {
    // Under Device Comments, whose registers it decides.
    Machine1 = new classlib::TMenuItem(this);
    Machine1->SetCaption("&Machine");
    form.Options1->Insert(form.Options1->IndexOf(form.AutoComment1) + 1, Machine1);
    FoundMachine1 = new classlib::TMenuItem(this);
    FoundMachine1->SetCaption("&Found from the File");
    FoundMachine1->SetRadioItem(true);
    FoundMachine1->SetGroupIndex(kMachineGroup);
    FoundMachine1->SetChecked(true);
    FoundMachine1->OnClick = [this](classlib::TObject*) { Choose(std::nullopt); };
    Machine1->Add(FoundMachine1);
    auto* separator = new classlib::TMenuItem(this);
    separator->SetCaption("-");
    Machine1->Add(separator);
    for (const machines::Machine& machine : machines::Machines()) {
        auto* item = new classlib::TMenuItem(this);
        item->SetCaption(machine.title);
        item->SetRadioItem(true);
        item->SetGroupIndex(kMachineGroup);
        const machines::MachineId id = machine.id;
        item->OnClick = [this, id](classlib::TObject*) { Choose(id); };
        Machine1->Add(item);
        MachineItems.push_back(item);
    }
}

void MachineMenu::Show(const korpel::program::ProgramImage& image) {
    const std::optional<machines::MachineId> chosen = form_.Session.ListingOptions.Machine;
    FoundMachine1->SetChecked(!chosen);
    for (std::size_t i = 0; i < MachineItems.size(); ++i)
        MachineItems[i]->SetChecked(chosen && machines::Machines()[i].id == *chosen);
    static const std::vector<std::uint8_t> kNoBody;
    const machines::MachineChoice found =
        machines::ChooseMachine(std::nullopt, image.LoadAddress, image.Body ? *image.Body : kNoBody);
    FoundMachine1->SetCaption(image.IsLoaded() ? "&Found from the File (" + std::string(found.Get().title) + ")"
                                               : "&Found from the File");
    // The comments name the registers of the machine listed: the C64's keep
    // the item's own name.
    const machines::Machine& listed = chosen ? machines::MachineOf(*chosen) : found.Get();
    form_.Commodore641->SetCaption(listed.id == machines::MachineId::C64 || !image.IsLoaded() ? "Commodore 64"
                                                                                              : listed.title);
}

void MachineMenu::Choose(std::optional<machines::MachineId> machine) {
    const std::optional<machines::MachineId> before = form_.Session.ListingOptions.Machine;
    form_.Session.ListingOptions.Machine = machine;
    // A cancelled rendering takes the choice back, so the listing shown and
    // the marks agree.
    if (!RerenderListing(form_)) form_.Session.ListingOptions.Machine = before;
    Show(form_.Session.ProgramImage);
}

}  // namespace korpel::ui
