#pragma once

#include <optional>
#include <string>

#include "button.h"
#include "listing/disassemble.h"
#include "file_dialogs.h"
#include "form.h"
#include "listing/listing_writer.h"
#include "menu.h"
#include "program/program_image.h"
#include "rich_edit.h"
#include "status_bar.h"
#include "window_chooser.h"
#include "window_session.h"
#include "program/working_file.h"

namespace korpel::ui {

using namespace korpel::classlib;

class Debugger;
class GraphicsView;
class ListingNavigation;
class MachineMenu;
class RunCommands;
class ShapeView;
class Workbench;

// The main window: the listing view, the file commands and the options.
class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);

    TMainMenu* MainMenu1;
    TMenuItem* File1;
    TMenuItem* Open1;
    TMenuItem* SaveAs1;
    TMenuItem* ExportSource1;
    TMenuItem* ExportHtml1;
    TMenuItem* Exit1;
    TRichEdit* RichEdit1;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TSaveDialog* ExportDialog1;
    TSaveDialog* HtmlDialog1;
    TMenuItem* Options1;
    TMenuItem* ShowAddresses1;
    TMenuItem* ShowRawBytes1;
    TMenuItem* N1;
    TMenuItem* AutoComment1;
    TMenuItem* Commodore641;
    TMenuItem* None1;
    TMenuItem* N2;
    TMenuItem* AnalyzeCode1;
    TMenuItem* Undocumented1;
    TStatusBar* StatusBar1;
    TMenuItem* Help1;
    TMenuItem* About1;
    // The Search menu and the reading aids around the view.
    ListingNavigation* Navigation1;
    // Unpack, Save Unpacked Program As..., Trace by Running.
    RunCommands* Run1;
    MachineMenu* Machines1;
    // The Edit menu, the project and the title.
    Workbench* Workbench1;
    // The View menu: the graphics panel and the program map.
    GraphicsView* Graphics1;
    // Show References, Routines..., Flow Arrows, Hex Dump.
    ShapeView* Shape1;
    // The Run menu and the debugger's panels.
    Debugger* Debugger1;
    // The dialogs that answer what opening a name leaves open.
    WindowChooser Chooser1;
    // The program shown, its options and the working file.
    WindowSession Session;

    void Open1Click(TObject* Sender);
    void ShowAddresses1Click(TObject* Sender);
    void ShowRawBytes1Click(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void SaveAs1Click(TObject* Sender);
    void ExportSource1Click(TObject* Sender);
    void ExportHtml1Click(TObject* Sender);
    void Commodore641Click(TObject* Sender);
    void None1Click(TObject* Sender);
    void AnalyzeCode1Click(TObject* Sender);
    void Undocumented1Click(TObject* Sender);
    void About1Click(TObject* Sender);
    void Exit1Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormCreate(TObject* Sender);
};

extern TForm1* Form1;

// How a path reaches the window: chosen in File > Open... or dropped (an
// image shows its directory to choose from), chosen in File > Open Raw
// Binary... (its address to be given), or named (the start-up argument,
// Reload, Open Recent: an image gives its first PRG, IMAGE:NAME that file).
// A project opens as one, chosen or named.
enum class OpenAs { Chosen, ChosenRaw, Named };

// Opens what `path` names (see opening::MeaningOfName), asking the window's
// chooser what it leaves open, and lists its program.
void OpenProgramFile(TForm1& form, const std::string& path, OpenAs how);

// Shows `unpacked` in the loaded program's place; Reload still reads the
// file. False when the rendering was cancelled: then nothing changed.
bool OpenUnpacked(TForm1& form, korpel::program::ProgramImage unpacked);

// Renders the loaded program again; false when cancelled.
bool RerenderListing(TForm1& form);
// Renders the listing of the loaded program again with the options as they
// now stand.
korpel::listing::RenderOutcome RenderAgain(TForm1& form);


}  // namespace korpel::ui
