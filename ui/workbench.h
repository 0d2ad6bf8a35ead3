#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component.h"
#include "menu.h"
#include "program/program_image.h"
#include "project/project_file.h"
#include "project/project_session.h"

namespace korpel::ui {

class TForm1;

// Working on a program rather than only reading it: the Edit menu (undo,
// redo, copy, marks, names, comments, notes) and the same commands on the
// view's context menu, the project file commands, Search > Labels..., and
// the window's title. Every change is a step of the project that can be
// undone; the listing is rendered again with the cursor on the same item.
class Workbench : public classlib::TComponent {
public:
    explicit Workbench(TForm1& form);
    ~Workbench() override;

    classlib::TMenuItem* Edit1;
    classlib::TMenuItem* Undo1;
    classlib::TMenuItem* Redo1;
    classlib::TMenuItem* Copy1;
    classlib::TMenuItem* SelectAll1;
    classlib::TMenuItem* Rename1;
    classlib::TMenuItem* Comment1;
    classlib::TMenuItem* Note1;
    classlib::TMenuItem* MarkRange1;
    classlib::TMenuItem* RunsAt1;
    // One per kind of mark that has a key, in the order of analysis::MarkKinds().
    std::vector<classlib::TMenuItem*> MarkItems;
    classlib::TMenuItem* EntryPoint1;
    classlib::TMenuItem* Undefine1;
    // Edit > Operand Format: the forms of the operand at the cursor, and the
    // constants of its value; ' cycles hex, decimal, binary and character.
    classlib::TMenuItem* OperandFormat1;
    classlib::TMenuItem* AutomaticForm1;
    classlib::TMenuItem* HexForm1;
    classlib::TMenuItem* DecimalForm1;
    classlib::TMenuItem* BinaryForm1;
    classlib::TMenuItem* CharacterForm1;
    classlib::TMenuItem* ScreenCodeForm1;
    classlib::TMenuItem* NameForm1;
    classlib::TMenuItem* NextForm1;
    std::vector<classlib::TMenuItem*> ConstantForms1;  // filled as the menu opens
    classlib::TMenuItem* SaveProject1;
    classlib::TMenuItem* SaveProjectAs1;
    classlib::TMenuItem* ImportLabels1;
    classlib::TMenuItem* Labels1;

    // Called with a program about to be listed (`path` as opened): sets the
    // listing options for it, the project's where it comes with the project
    // `opened` from the file `openedPath`. False when it must not be shown
    // after all: a project that does not fit its program is said and changes
    // nothing.
    bool Prepare(const std::string& path, korpel::program::ProgramImage& candidate, const project::Project* opened,
                 const std::string& openedPath);
    // The program is shown now.
    void ProgramLoaded(const std::string& path, const project::Project* opened = nullptr,
                       const std::string& openedPath = {});

    // Whether the project may be let go: nothing unsaved, or the person
    // saved it or chose Discard; false on Cancel or a failed save.
    bool MayDiscard();
    bool Modified() const;
    // The title for the program and the project as they now stand, after
    // TitleState (the debugger's "[running] ").
    void UpdateTitle();
    std::string TitleState;
    // The debugger's breakpoints and watched ranges, kept in the project
    // (no undo step: the commands that set them take them off too).
    void SetDebugStops(std::vector<std::uint16_t> breakpoints, std::vector<text::AddressRange> watches);
    const project::Project& Project() const { return session_.Current(); }
    const std::string& ProjectPath() const { return session_.ProjectPath(); }

    void UndoClick();
    void RedoClick();
    void CopyClick();
    void SelectAllClick();
    void RenameClick();
    void CommentClick();
    void NoteClick();
    void MarkClick(analysis::MarkKind kind);
    void MarkRangeClick();
    void RunsAtClick();
    void EntryPointClick();
    void UndefineClick();
    bool SaveProjectClick();
    bool SaveProjectAsClick();
    void ImportLabelsClick();
    void LabelsClick();
    // The operand at the cursor in `form` ("decimal", "WHITE"; empty: its
    // own). False, having said why, where the form cannot give its bytes.
    bool OperandFormClick(const std::string& form);
    void NextFormClick();
    void NameFormClick();

private:
    // The body offsets of the item at the cursor (a label's or note's line
    // belongs to the item below it) or of the selected lines' items.
    struct Span {
        std::int64_t first = 0, last = 0;  // body offsets, both included
    };
    std::optional<Span> CursorItem() const;
    std::optional<Span> Selected() const;
    std::optional<text::AddressRange> RangeOf(const Span& span) const;
    // What is wrong with `text` as a range of the program for Mark Range, or
    // an empty text with `range` set.
    std::string ReadRange(const std::string& text, text::AddressRange& range) const;
    // Whether `address` lies inside an instruction past its first byte,
    // which is then said; a comment or a note cannot start there.
    bool RefusedInsideInstruction(std::uint16_t address, const char* command) const;

    // One undoable step: `change` applied to the project, then the listing.
    void Change(const std::function<void(project::Project&)>& change);
    // What an edit came to: a refusal said in a box (`caption`, `title`,
    // the fault), a change shown.
    void Shown(project::Edit edit, const char* caption, const char* title, const std::string& fault);
    // The listing again, for the project as it now is (the rendering keeps
    // the cursor on its item).
    void Show();
    void UpdateCommands();
    bool WriteProjectFile(const std::string& path);
    void ShowContextMenu(const class QPoint& at);
    // The Operand Format menu, built once; its constants when it opens.
    void BuildOperandFormatMenu();
    void FillOperandFormatMenu();
    // The instruction at the cursor with an operand: its address, its
    // operand's value and whether that is an immediate; nothing (having
    // said why) elsewhere.
    struct CursorOperand {
        std::uint16_t address = 0;
        int value = 0;
        bool immediate = false;
    };
    std::optional<CursorOperand> OperandAtCursor(bool quiet = false) const;
    // Why the project with `change` cannot write the form at `address`;
    // empty when it can.
    std::string FormRefusal(const std::function<void(project::Project&)>& change, std::uint16_t address) const;

public:
    // The view's context menu: Follow and Find References, then the Edit
    // menu's commands.
    std::unique_ptr<class QMenu> ContextMenu(class QWidget* parent);

private:

    TForm1& form_;
    // The project, its steps and what was saved, as korpel-mcp keeps them too.
    project::ProjectSession session_;
    int lastRangeKind_ = static_cast<int>(analysis::MarkKind::Data);  // Mark Range's kind last chosen
};

}  // namespace korpel::ui
