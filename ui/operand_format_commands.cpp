// Edit > Operand Format: the operand at the cursor written as a person
// chooses (a project's "operand" statements), its C64 and project constants
// offered as it opens, and ' cycling the number forms.

#include <QMenu>

#include "event_dispatch.h"

#include "analysis/operand_forms.h"
#include "c64/machine_constants.h"
#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "input_query.h"
#include "listing/listed_program.h"
#include "listing_navigation.h"
#include "main_window.h"
#include "menu_items.h"
#include "notice_box.h"
#include "project/project_program.h"
#include "run_commands.h"
#include "text/hex_text.h"
#include "workbench.h"

namespace korpel::ui {

namespace {

// The menu keeps room for this many constants of the operand's value.
constexpr std::size_t kConstantSlots = 12;

// The forms ' goes through, in order.
const char* const kCycle[] = {"hex", "decimal", "binary", "char"};

}  // namespace

void Workbench::BuildOperandFormatMenu() {
    OperandFormat1 = NewMenuItem(this, Edit1, -1, "Operand Format", nullptr);
    AutomaticForm1 = NewMenuItem(this, OperandFormat1, -1, "Automatic", [this] { OperandFormClick(""); });
    HexForm1 = NewMenuItem(this, OperandFormat1, -1, "Hex", [this] { OperandFormClick("hex"); });
    DecimalForm1 = NewMenuItem(this, OperandFormat1, -1, "Decimal", [this] { OperandFormClick("decimal"); });
    BinaryForm1 = NewMenuItem(this, OperandFormat1, -1, "Binary", [this] { OperandFormClick("binary"); });
    CharacterForm1 = NewMenuItem(this, OperandFormat1, -1, "Character", [this] { OperandFormClick("char"); });
    ScreenCodeForm1 = NewMenuItem(this, OperandFormat1, -1, "Screen Code", [this] { OperandFormClick("screen"); });
    NewMenuItem(this, OperandFormat1, -1, "-", nullptr);
    NameForm1 = NewMenuItem(this, OperandFormat1, -1, "Name...", [this] { NameFormClick(); });
    NextForm1 = NewMenuItem(this, OperandFormat1, -1, "Next Number Format", [this] { NextFormClick(); },
                            QKeySequence(Qt::Key_Apostrophe));
    NewMenuItem(this, OperandFormat1, -1, "-", nullptr);
    for (std::size_t i = 0; i < kConstantSlots; ++i) {
        classlib::TMenuItem* slot = NewMenuItem(this, OperandFormat1, -1, "constant", nullptr);
        slot->QtAction()->setVisible(false);
        ConstantForms1.push_back(slot);
    }
    for (classlib::TMenuItem* item : {AutomaticForm1, HexForm1, DecimalForm1, BinaryForm1, CharacterForm1, ScreenCodeForm1})
        item->SetRadioItem(true), item->SetGroupIndex(7);
    if (QMenu* menu = OperandFormat1->QtAction()->menu<QMenu*>())
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { classlib::Dispatch([this] { FillOperandFormatMenu(); }); });
}

std::optional<Workbench::CursorOperand> Workbench::OperandAtCursor(bool quiet) const {
    ListingNavigator& navigator = form_.Navigation1->Navigator();
    const std::optional<Span> span = CursorItem();
    const listing::ListedItem* item = span ? navigator.Map().ItemCovering(span->first) : nullptr;
    const auto say = [&](const std::string& why) {
        if (!quiet) navigator.Say(why);
        return std::nullopt;
    };
    if (!item || item->kind != listing::ListedKind::Instruction) return say("The cursor stands on no instruction.");
    if (!navigator.Listed()) return say("Operand formats are the analysed listing's: Options > Analyze Code and Data.");
    const std::optional<text::AddressRange> range = RangeOf({span->first, span->first});
    if (!range) return std::nullopt;
    const std::vector<std::uint8_t>& body = *form_.Session.ProgramImage.Body;
    const std::uint8_t* bytes = body.data() + item->offset;
    const cpu::OpcodeInfo& info = cpu::DecodeOpcode(bytes[0], form_.Session.ListingOptions.Undocumented != 0);
    if (cpu::ShapeOf(info.mode).value == cpu::OperandValue::None || item->length < static_cast<std::uint32_t>(info.length))
        return say(std::string(info.IsInstruction() ? info.mnemonic : "The instruction") + " has no operand.");
    CursorOperand operand;
    operand.address = range->first;
    operand.value = cpu::OperandValueOf(info.mode, bytes + 1, navigator.Map().AddressOf(item->offset));
    operand.immediate = info.mode == cpu::Immediate;
    return operand;
}

std::string Workbench::FormRefusal(const std::function<void(project::Project&)>& change, std::uint16_t address) const {
    project::Project changed = Project();
    change(changed);
    if (!changed.OperandAt(address)) return {};
    // The listing's own options with the project as it would be, analysed
    // as the rendering would.
    listing::ListingOptions options = form_.Session.ListingOptions;
    project::PutProjectOptions(changed, options);
    options.Undocumented = form_.Session.ListingOptions.Undocumented;
    const program::ProgramImage& image = form_.Session.ProgramImage;
    options = form_.Run1->OptionsFor(image, options);
    const analysis::AnalysedProgram program =
        analysis::Analyse(*image.Body, image.LoadAddress, AnalysisOptionsOf(options, image.Facts));
    for (const analysis::RefusedForm& r : program.refusedForms)
        if (r.address == address) return r.reason;
    return {};
}

bool Workbench::OperandFormClick(const std::string& form) {
    const std::optional<CursorOperand> operand = OperandAtCursor();
    if (!operand) return false;
    const auto change = [&](project::Project& p) { p.SetOperand(operand->address, form); };
    const std::string why = FormRefusal(change, operand->address);
    if (!why.empty()) {
        form_.Navigation1->Navigator().Say("The operand keeps its form: " + why + ".");
        return false;
    }
    Change(change);
    return true;
}

void Workbench::NextFormClick() {
    const std::optional<CursorOperand> operand = OperandAtCursor();
    if (!operand) return;
    const project::AddressText* own = Project().OperandAt(operand->address);
    const std::string now = own ? own->text : "";
    // From its own form (or a name) on to decimal; past one that cannot
    // write the operand (a character for an address) to the next.
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(kCycle); ++i)
        if (now == kCycle[i]) at = i;
    for (std::size_t step = 1; step <= std::size(kCycle); ++step) {
        const std::string next = kCycle[(at + step) % std::size(kCycle)];
        const auto change = [&](project::Project& p) { p.SetOperand(operand->address, next); };
        if (!FormRefusal(change, operand->address).empty()) continue;
        Change(change);
        return;
    }
}

void Workbench::NameFormClick() {
    const std::optional<CursorOperand> operand = OperandAtCursor();
    if (!operand) return;
    const project::AddressText* own = Project().OperandAt(operand->address);
    // A name it has already is offered to change.
    std::string ignored, text;
    if (own) {
        const std::optional<analysis::OperandForm> given = analysis::ParseOperandForm(own->text, ignored);
        if (given && given->kind == analysis::FormKind::Name) text = own->text;
    }
    const std::string value = text::Hex(static_cast<unsigned>(operand->value), operand->value < 0x100 ? 2 : 4);
    if (!classlib::InputQuery("Operand Format",
                              "Name for the operand " + value + " (a label, C64 name or constant, with +N or -N" +
                                  (operand->immediate ? "; a new name becomes a constant of " + value : "") + "):",
                              text))
        return;
    std::string why;
    const std::optional<analysis::OperandForm> form = analysis::ParseOperandForm(text, why);
    if (!form || form->kind != analysis::FormKind::Name) {
        ShowNoticeBox({"Not a Name!", "Operand Format", form ? "\"" + text + "\" is a number form, not a name" : why});
        return;
    }
    // A new name for an immediate's value is a constant of the project.
    const listing::ListedProgram* listed = form_.Navigation1->Navigator().Listed();
    const bool known = listed && analysis::NamesSomething(listed->program, form->name);
    const bool constant = !known && operand->immediate && form->plus == 0 && form->half == 0;
    if (constant) {
        why = project::CheckName(form->name);
        if (why.empty() && Project().AddressOfName(form->name))
            why = "the name \"" + form->name + "\" is given to " + text::Hex(*Project().AddressOfName(form->name), 4) + " already";
        if (!why.empty()) {
            ShowNoticeBox({"Not a Name!", "Operand Format", why});
            return;
        }
    }
    const auto change = [&](project::Project& p) {
        if (constant) p.SetConstant(form->name, static_cast<std::uint16_t>(operand->value), value);
        p.SetOperand(operand->address, text);
    };
    why = FormRefusal(change, operand->address);
    if (!why.empty()) {
        ShowNoticeBox({"The Name Does Not Fit!", "Operand Format", why});
        return;
    }
    Change(change);
}

void Workbench::FillOperandFormatMenu() {
    for (classlib::TMenuItem* slot : ConstantForms1) slot->QtAction()->setVisible(false);
    const std::optional<CursorOperand> operand = OperandAtCursor(true);
    for (classlib::TMenuItem* item : {AutomaticForm1, HexForm1, DecimalForm1, BinaryForm1, CharacterForm1,
                                      ScreenCodeForm1, NameForm1, NextForm1})
        item->SetEnabled(operand.has_value());
    if (!operand) return;
    CharacterForm1->SetEnabled(operand->immediate);
    ScreenCodeForm1->SetEnabled(operand->immediate);
    const project::AddressText* own = Project().OperandAt(operand->address);
    const std::string now = own ? own->text : "";
    const std::pair<classlib::TMenuItem*, const char*> marks[] = {
        {AutomaticForm1, ""}, {HexForm1, "hex"}, {DecimalForm1, "decimal"},
        {BinaryForm1, "binary"}, {CharacterForm1, "char"}, {ScreenCodeForm1, "screen"}};
    for (const auto& [item, word] : marks) item->SetChecked(now == word);

    // The constants of the operand's value: the project's, then, for a byte
    // of a machine with the VIC-II, the C64's colours and bits.
    std::vector<std::pair<std::string, std::string>> offered;  // name, caption
    for (const project::NamedConstant& c : Project().Constants())
        if (c.value == operand->value) offered.push_back({c.name, c.name + " (" + c.text + ")"});
    const listing::ListedProgram* listed = form_.Navigation1->Navigator().Listed();
    const bool vicII = listed && (listed->program.machine.id == machines::MachineId::C64 ||
                                  listed->program.machine.id == machines::MachineId::C128);
    if (operand->immediate && vicII)
        for (const c64::MachineConstant& c : c64::MachineConstants())
            if (c.value == operand->value && !Project().ConstantNamed(c.name))
                offered.push_back({std::string(c.name), std::string(c.name) + " (" + std::string(c.meaning) + ")"});
    for (std::size_t i = 0; i < offered.size() && i < ConstantForms1.size(); ++i) {
        classlib::TMenuItem* slot = ConstantForms1[i];
        slot->SetCaption(offered[i].second);
        const std::string name = offered[i].first;
        slot->OnClick = [this, name](classlib::TObject*) { OperandFormClick(name); };
        slot->SetChecked(now == name);
        slot->QtAction()->setVisible(true);
    }
}

}  // namespace korpel::ui
