#include "main_window.h"

#include <memory>

#include "aboutbox.h"
#include "application.h"
#include "c64/device_comments.h"
#include "listing/disassemble.h"
#include "images/disk_image.h"
#include "export_html.h"
#include "export_source.h"
#include "formats/format_file.h"
#include "kept_place.h"
#include "file_functions.h"
#include "debugger.h"
#include "graphics_view.h"
#include "shape_view.h"
#include "korpel_icon.h"
#include "listing_navigation.h"
#include "message_dlg.h"
#include "modal_responder.h"
#include "notice_box.h"
#include "own_file_guard.h"
#include "opening/open_name.h"
#include "raw_binary_opening.h"
#include "rich_edit_listing_view.h"
#include "keyboard_shortcuts.h"
#include "machine_menu.h"
#include "run_commands.h"
#include "window_memory.h"
#include "workbench.h"

namespace korpel::ui {

TForm1* Form1 = nullptr;

namespace {

TMenuItem* NewItem(TForm1* form, TMenuItem* parent, const char* caption, void (TForm1::*handler)(TObject*)) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    if (handler) item->OnClick = [form, handler](TObject* sender) { (form->*handler)(sender); };
    parent->Add(item);
    return item;
}

// Renders the whole listing again from `image` (the loaded program unless
// one is being opened) and the options as they now stand; without a program
// the view keeps its text. A long rendering shows its progress and may be
// cancelled; the view then keeps its text and the result says so.
korpel::listing::RenderOutcome RenderListing(TForm1& form, const korpel::program::ProgramImage& image) {
    if (!image.IsLoaded() || !form.Session.ListingFile) return korpel::listing::RenderOutcome::Shown;
    KeptPlace place(form.Navigation1->Navigator());
    korpel::c64::CommentSource comments;
    if (form.Commodore641->Checked()) comments = korpel::c64::LookupDeviceComment;
    RichEditListingView view(*form.RichEdit1);
    std::unique_ptr<ProgressMonitor> progress =
        CurrentModalResponder().BeginProgress({"Korpel", "Listing " + image.FileName + " ..."});
    korpel::listing::RenderControl control;
    control.viewLimit = form.RichEdit1->MaxLength();
    control.map = &form.Navigation1->NextMap();
    control.listed = &form.Navigation1->Navigator().NextListed();
    constexpr std::uint64_t kSteps = 10000;
    if (progress)
        control.proceed = [&](double done) {
            return !progress || progress->Update(static_cast<std::uint64_t>(done * kSteps), kSteps);
        };
    // A message ends the rendering; the progress goes before it shows.
    const korpel::program::ShowNotice show = [&](const korpel::program::Notice& notice) {
        progress.reset();
        ShowNoticeBox(notice);
    };
    const korpel::listing::RenderOutcome outcome =
        korpel::listing::Disassemble(image, form.Run1->OptionsFor(image, form.Session.ListingOptions), comments,
                            *form.Session.ListingFile, view, show, control);
    progress.reset();
    form.Navigation1->Rendered(outcome, image.FileName);
    place.Restore();
    form.Navigation1->PlaceRestored();
    if (outcome != korpel::listing::RenderOutcome::Cancelled) form.Machines1->Show(image);
    if (outcome == korpel::listing::RenderOutcome::Shown) form.Session.ListingTooLarge = false;
    if (outcome == korpel::listing::RenderOutcome::TooLarge) form.Session.ListingTooLarge = true;
    return outcome;
}

korpel::listing::RenderOutcome RenderListing(TForm1& form) { return RenderListing(form, form.Session.ProgramImage); }

bool Cancelled(korpel::listing::RenderOutcome outcome) { return outcome == korpel::listing::RenderOutcome::Cancelled; }

// Flips an option's check mark and its flag in the same step, so the two
// never disagree.
void ToggleOption(TMenuItem& item, int& flag) {
    const bool on = !item.Checked();
    item.SetChecked(on);
    flag = on ? 1 : 0;
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    SetCaption("Korpel v1.0b");
    SetPosition(242, 144);
    SetClientSize(417, 249);
    SetColor(clBtnFace);
    SetFont({"MS Sans Serif", 8});
    SetIcon(KorpelIcon());

    MainMenu1 = new TMainMenu(this);
    TMenuItem* bar = MainMenu1->Items();
    File1 = NewItem(this, bar, "File", nullptr);
    Open1 = NewItem(this, File1, "Open...", &TForm1::Open1Click);
    SaveAs1 = NewItem(this, File1, "Save As...", &TForm1::SaveAs1Click);
    SaveAs1->SetEnabled(false);
    // "x", so that Exit keeps its "E".
    ExportSource1 = NewItem(this, File1, "E&xport Source...", &TForm1::ExportSource1Click);
    ExportSource1->SetEnabled(false);
    N1 = NewItem(this, File1, "-", nullptr);
    Exit1 = NewItem(this, File1, "Exit", &TForm1::Exit1Click);

    Options1 = NewItem(this, bar, "Options", nullptr);
    ShowAddresses1 = NewItem(this, Options1, "Show Addresses", &TForm1::ShowAddresses1Click);
    ShowAddresses1->SetChecked(true);
    ShowRawBytes1 = NewItem(this, Options1, "Show Raw Bytes", &TForm1::ShowRawBytes1Click);
    ShowRawBytes1->SetChecked(true);
    AutoComment1 = NewItem(this, Options1, "Device Comments", nullptr);
    Commodore641 = NewItem(this, AutoComment1, "Commodore 64", &TForm1::Commodore641Click);
    Commodore641->SetRadioItem(true);
    Commodore641->SetGroupIndex(1);
    Commodore641->SetChecked(true);
    None1 = NewItem(this, AutoComment1, "Off", &TForm1::None1Click);
    None1->SetRadioItem(true);
    None1->SetGroupIndex(1);
    N2 = NewItem(this, Options1, "-", nullptr);
    AnalyzeCode1 = NewItem(this, Options1, "Analyze Code and Data", &TForm1::AnalyzeCode1Click);
    Undocumented1 = NewItem(this, Options1, "Undocumented Opcodes", &TForm1::Undocumented1Click);

    Help1 = NewItem(this, bar, "Help", nullptr);
    About1 = NewItem(this, Help1, "About...", &TForm1::About1Click);
    SetMenu(MainMenu1);

    RichEdit1 = new TRichEdit(this);
    RichEdit1->SetParent(this);
    RichEdit1->SetBounds(5, 0, 406, 221);
    RichEdit1->SetAnchors(akLeft | akTop | akRight | akBottom);
    RichEdit1->SetFont({"Lucida Console", 8, false, fpFixed});
    RichEdit1->SetScrollBars(ssBoth);
    RichEdit1->SetWordWrap(false);
    // The listing is read, never typed into: the Edit menu changes it.
    RichEdit1->SetReadOnly(true);
    RichEdit1->SetTabOrder(0);
    RichEdit1->Lines().SetText("Korpel v1.0b - 65xx Disassembler\n\n\n");

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetFilter("All Files|*|C64 disk and tape images|" + korpel::images::ImageFilePatterns() +
                           "|SID tunes, cartridges, snapshots|" + korpel::formats::FormatFilePatterns() +
                           "|Korpel projects (*.korpel)|*.korpel");

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetDefaultExt("txt");
    SaveDialog1->SetFileName("Untitled.dis.txt");
    SaveDialog1->SetFilter("Text Files (.txt)|*.txt");
    SaveDialog1->SetOptions(ofOverwritePrompt);

    // The file type chosen decides the dialect; the dialog keeps it and the
    // name for the next export.
    ExportDialog1 = new TSaveDialog(this);
    ExportDialog1->SetTitle("Export Source");
    ExportDialog1->SetFilter(ExportFilter());
    ExportDialog1->SetOptions(ofOverwritePrompt);
    ExportDialog1->SetCheckBox("Verify with the installed assembler");

    HtmlDialog1 = new TSaveDialog(this);
    HtmlDialog1->SetTitle("Export HTML");
    HtmlDialog1->SetFilter("HTML page (*.html)|*.html");
    HtmlDialog1->SetOptions(ofOverwritePrompt);

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetBounds(0, 230, 417, 19);

    Navigation1 = new ListingNavigation(*this);
    Run1 = new RunCommands(*this);
    Machines1 = new MachineMenu(*this);
    Workbench1 = new Workbench(*this);
    // Beside Export Source..., once the other commands have taken their
    // places behind it.
    ExportHtml1 = new TMenuItem(this);
    ExportHtml1->SetCaption("Export &HTML...");
    ExportHtml1->OnClick = [this](TObject* sender) { ExportHtml1Click(sender); };
    ExportHtml1->SetEnabled(false);
    File1->Insert(File1->IndexOf(ExportSource1) + 1, ExportHtml1);
    Graphics1 = new GraphicsView(*this);
    Shape1 = new ShapeView(*this);
    Debugger1 = new Debugger(*this);
    new RawBinaryOpening(*this);
    new KeyboardShortcuts(*this);

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TForm1::FormCreate(TObject*) {
    Session.ProgramDirectory = ExtractFilePath(ParamStr(0));
    Session.ListingFile.emplace(Session.ProgramDirectory + "tmp");
    Session.ListingTooLarge = false;
    RestoreWindow(*this);
    if (ParamCount() == 1) OpenProgramFile(*this, ParamStr(1), OpenAs::Named);
}

void OpenProgramFile(TForm1& form, const std::string& path, OpenAs how) {
    const opening::NameSource source = how == OpenAs::Chosen      ? opening::NameSource::Chosen
                                       : how == OpenAs::ChosenRaw ? opening::NameSource::ChosenRaw
                                                                  : opening::NameSource::StartUp;
    opening::Opened opened;
    korpel::program::Notice failure;
    form.Chooser1.ForgetEntryMachine();
    if (!opening::Open(opened, opening::MeaningOfName(path, source), form.Chooser1, failure, ShowNoticeBox)) {
        if (!failure.detail.empty()) ShowNoticeBox(failure);
        RenderListing(form);
        return;
    }
    korpel::program::ProgramImage& candidate = opened.program;
    // A cancelled rendering keeps the program, the listing, its options and
    // Save As as they were; so does a project that does not fit its program.
    const korpel::listing::ListingOptions before = form.Session.ListingOptions;
    if (!form.Workbench1->Prepare(candidate.FileName, candidate, opened.project ? &*opened.project : nullptr, path)) {
        RenderListing(form);
        return;
    }
    // The machine given the file in the image's directory; a project's own
    // statement stands.
    if (!opened.project && form.Chooser1.EntryMachine()) form.Session.ListingOptions.Machine = form.Chooser1.EntryMachine();
    if (Cancelled(RenderListing(form, candidate))) {
        form.Session.ListingOptions = before;
        return;
    }
    form.Session.ProgramImage = std::move(candidate);
    form.SaveAs1->SetEnabled(true);
    form.ExportSource1->SetEnabled(true);
    form.ExportHtml1->SetEnabled(true);
    // The status bar names the file shown, inside an image or not.
    form.StatusBar1->SetSimpleText(form.Session.ProgramImage.FileName);
    // Reload and Open Recent come back to this very file, also inside an image.
    form.Navigation1->ProgramLoaded(form.Session.ProgramImage.FileName);
    form.Workbench1->ProgramLoaded(form.Session.ProgramImage.FileName, opened.project ? &*opened.project : nullptr, path);
    form.Debugger1->ProgramLoaded();
}

bool OpenUnpacked(TForm1& form, korpel::program::ProgramImage unpacked) {
    if (Cancelled(RenderListing(form, unpacked))) return false;
    form.Session.ProgramImage = std::move(unpacked);
    form.Debugger1->ProgramLoaded();
    return true;
}

bool RerenderListing(TForm1& form) { return !Cancelled(RenderListing(form)); }
korpel::listing::RenderOutcome RenderAgain(TForm1& form) { return RenderListing(form); }

void TForm1::Open1Click(TObject*) {
    if (!OpenDialog1->Execute() || !Workbench1->MayDiscard()) return;
    OpenProgramFile(*this, OpenDialog1->FileName(), OpenAs::Chosen);
}

void TForm1::SaveAs1Click(TObject*) {
    if (Session.ListingTooLarge) {
        // The view holds no listing to save; korpel-list writes the whole one.
        ShowNoticeBox({"The Listing Is Too Large to Show!", "Listing Too Large",
                       Session.ProgramImage.FileName + ": the window cannot hold this listing, so it has none to save; "
                                               "korpel-list writes it to a file"});
        return;
    }
    if (!SaveDialog1->Execute() || RefusedAsOwnFile(Session.ProgramImage, SaveDialog1->FileName())) return;
    RichEdit1->Lines().SaveToFile(SaveDialog1->FileName());
}

void TForm1::ExportSource1Click(TObject*) {
    if (!Session.ProgramImage.IsLoaded()) return;
    if (ExportDialog1->FileName().empty()) ExportDialog1->SetFileName(ExportNameFor(Session.ProgramImage.FileName));
    if (!ExportDialog1->Execute()) return;
    const source::Dialect& dialect = DialectOfFilter(ExportDialog1->FilterIndex());
    const std::optional<std::string> written =
        ExportSource(Session.ProgramImage, Session.ListingOptions, dialect, ExportDialog1->FileName());
    if (written && ExportDialog1->Checked()) VerifyExport(Session.ProgramImage, dialect, *written);
}

void TForm1::ExportHtml1Click(TObject*) {
    if (!Session.ProgramImage.IsLoaded()) return;
    if (HtmlDialog1->FileName().empty())
        HtmlDialog1->SetFileName(ExportNameFor(Session.ProgramImage.FileName) + ".html");
    if (!HtmlDialog1->Execute()) return;
    // The listing the view shows: its options, the runs' findings, its comments.
    korpel::c64::CommentSource comments;
    if (Commodore641->Checked()) comments = korpel::c64::LookupDeviceComment;
    ExportHtml(Session.ProgramImage, Run1->OptionsFor(Session.ProgramImage, Session.ListingOptions), comments,
               HtmlDialog1->FileName());
}

// A cancelled rendering takes the option's change back with it, so the marks
// keep describing the listing shown.
void TForm1::ShowAddresses1Click(TObject*) {
    ToggleOption(*ShowAddresses1, Session.ListingOptions.ShowAddresses);
    if (Cancelled(RenderListing(*this))) ToggleOption(*ShowAddresses1, Session.ListingOptions.ShowAddresses);
}

void TForm1::ShowRawBytes1Click(TObject*) {
    ToggleOption(*ShowRawBytes1, Session.ListingOptions.ShowRawBytes);
    if (Cancelled(RenderListing(*this))) ToggleOption(*ShowRawBytes1, Session.ListingOptions.ShowRawBytes);
}

void TForm1::Commodore641Click(TObject*) {
    const bool was = Commodore641->Checked();
    Commodore641->SetChecked(true);
    if (Cancelled(RenderListing(*this)) && !was) None1->SetChecked(true);
}

void TForm1::None1Click(TObject*) {
    const bool was = None1->Checked();
    None1->SetChecked(true);
    if (Cancelled(RenderListing(*this)) && !was) Commodore641->SetChecked(true);
}

void TForm1::AnalyzeCode1Click(TObject*) {
    ToggleOption(*AnalyzeCode1, Session.ListingOptions.Analyze);
    if (Cancelled(RenderListing(*this))) ToggleOption(*AnalyzeCode1, Session.ListingOptions.Analyze);
}

void TForm1::Undocumented1Click(TObject*) {
    ToggleOption(*Undocumented1, Session.ListingOptions.Undocumented);
    if (Cancelled(RenderListing(*this))) ToggleOption(*Undocumented1, Session.ListingOptions.Undocumented);
    Workbench1->UpdateTitle();
}

void TForm1::About1Click(TObject*) {
    auto box = std::make_unique<TForm2>(this);
    box->ShowModal();
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
    // Unsaved work asks to be saved instead.
    if (Workbench1->Modified()) {
        CanClose = Workbench1->MayDiscard();
        return;
    }
    if (MessageDlg("Really Quit?", mtCustom, {mbOK, mbCancel}, 0) == mrCancel) CanClose = false;
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    RememberWindow(*this);
    if (Session.ProgramImage.IsLoaded()) Session.ProgramImage.Release();
    // The working file in use, which is ProgramDirectory + "tmp" unless it
    // had to move. A "tmp" this run never wrote is not ours to delete.
    if (Session.ListingFile && Session.ListingFile->Written()) DeleteFile(Session.ListingFile->Path());
    // Nothing runs that could still use it: a close asked for while a
    // handler runs waits until the handler has returned.
    Session.ListingFile.reset();
}

}  // namespace korpel::ui
