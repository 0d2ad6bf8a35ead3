#include "main.h"

#include <memory>

#include "aboutbox.h"
#include "application.h"
#include "device_comments.h"
#include "disassemble.h"
#include "export_source.h"
#include "file_functions.h"
#include "korpel_icon.h"
#include "message_dlg.h"
#include "notice_box.h"
#include "rich_edit_listing_view.h"

namespace korpel::ui {

TForm1* Form1 = nullptr;

korpel::ProgramImage ProgramImage;
korpel::ListingOptions ListingOptions;
std::string ProgramDirectory;
std::optional<korpel::WorkingFile> ListingFile;

namespace {

TMenuItem* NewItem(TForm1* form, TMenuItem* parent, const char* caption, void (TForm1::*handler)(TObject*)) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    if (handler) item->OnClick = [form, handler](TObject* sender) { (form->*handler)(sender); };
    parent->Add(item);
    return item;
}

// Renders the whole listing again from the loaded program and the options
// as they now stand; without a program the view keeps its text.
void RenderListing(TForm1& form) {
    if (!ProgramImage.IsLoaded() || !ListingFile) return;
    korpel::CommentSource comments;
    if (form.Commodore641->Checked()) comments = korpel::LookupDeviceComment;
    RichEditListingView view(*form.RichEdit1);
    korpel::Disassemble(ProgramImage, ListingOptions, comments, *ListingFile, view, ShowNoticeBox);
}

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
    RichEdit1->SetReadOnly(false);
    RichEdit1->SetTabOrder(0);
    RichEdit1->Lines().SetText("Korpel v1.0b - 65xx Disassembler\n\n\n");

    OpenDialog1 = new TOpenDialog(this);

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

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetBounds(0, 230, 417, 19);

    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

void TForm1::FormCreate(TObject*) {
    ProgramDirectory = ExtractFilePath(ParamStr(0));
    ListingFile.emplace(ProgramDirectory + "tmp");
    if (ParamCount() == 1) {
        if (korpel::LoadProgram(ProgramImage, ParamStr(1), ShowNoticeBox)) {
            SaveAs1->SetEnabled(true);
            ExportSource1->SetEnabled(true);
        }
        RenderListing(*this);
    }
}

void TForm1::Open1Click(TObject*) {
    if (!OpenDialog1->Execute()) return;
    if (korpel::LoadProgram(ProgramImage, OpenDialog1->FileName(), ShowNoticeBox)) {
        SaveAs1->SetEnabled(true);
        ExportSource1->SetEnabled(true);
    }
    RenderListing(*this);
}

void TForm1::SaveAs1Click(TObject*) {
    if (!SaveDialog1->Execute()) return;
    RichEdit1->Lines().SaveToFile(SaveDialog1->FileName());
}

void TForm1::ExportSource1Click(TObject*) {
    if (!ProgramImage.IsLoaded()) return;
    if (ExportDialog1->FileName().empty()) ExportDialog1->SetFileName(ExportNameFor(ProgramImage.FileName));
    if (!ExportDialog1->Execute()) return;
    ExportSource(ProgramImage, ListingOptions, DialectOfFilter(ExportDialog1->FilterIndex()), ExportDialog1->FileName());
}

void TForm1::ShowAddresses1Click(TObject*) {
    ToggleOption(*ShowAddresses1, ListingOptions.ShowAddresses);
    RenderListing(*this);
}

void TForm1::ShowRawBytes1Click(TObject*) {
    ToggleOption(*ShowRawBytes1, ListingOptions.ShowRawBytes);
    RenderListing(*this);
}

void TForm1::Commodore641Click(TObject*) {
    Commodore641->SetChecked(true);
    RenderListing(*this);
}

void TForm1::None1Click(TObject*) {
    None1->SetChecked(true);
    RenderListing(*this);
}

void TForm1::AnalyzeCode1Click(TObject*) {
    ToggleOption(*AnalyzeCode1, ListingOptions.Analyze);
    RenderListing(*this);
}

void TForm1::Undocumented1Click(TObject*) {
    ToggleOption(*Undocumented1, ListingOptions.Undocumented);
    RenderListing(*this);
}

void TForm1::About1Click(TObject*) {
    auto box = std::make_unique<TForm2>(this);
    box->ShowModal();
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
    if (MessageDlg("Really Quit?", mtCustom, {mbOK, mbCancel}, 0) == mrCancel) CanClose = false;
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    if (ProgramImage.IsLoaded()) ProgramImage.Release();
    // The working file in use, which is ProgramDirectory + "tmp" unless it
    // had to move. A "tmp" this run never wrote is not ours to delete.
    if (ListingFile && ListingFile->Written()) DeleteFile(ListingFile->Path());
    // A handler still unwinding from a box closed by a signal renders no more.
    ListingFile.reset();
}

}  // namespace korpel::ui
