#include "run_commands.h"

#include <QKeySequence>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <cstring>

#include "exceptions.h"
#include "line_text.h"
#include "listing/run_options.h"
#include "main_window.h"
#include "program/replace_file.h"
#include "rich_edit.h"

namespace korpel::ui {

namespace {

classlib::TMenuItem* NewItem(RunCommands* owner, classlib::TMenuItem* parent, int index, const char* caption,
                             void (RunCommands::*handler)(), const QKeySequence& key = {}) {
    auto* item = new classlib::TMenuItem(owner);
    item->SetCaption(caption);
    if (handler) item->OnClick = [owner, handler](classlib::TObject*) { (owner->*handler)(); };
    if (!key.isEmpty()) item->SetShortCut(key);
    parent->Insert(index < 0 ? parent->Count() : index, item);
    return item;
}

// "demo.prg" -> "demo-unpacked.prg", in the same folder.
std::string UnpackedName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                                       : path;
    return stem + "-unpacked.prg";
}

}  // namespace

RunCommands::RunCommands(TForm1& form) : TComponent(&form), form_(form) {
    // After Export Source..., before the separator above Exit.
    int at = form.File1->IndexOf(form.ExportSource1) + 1;
    Unpack1 = NewItem(this, form.File1, at++, "&Unpack", &RunCommands::UnpackClick, QKeySequence(Qt::CTRL | Qt::Key_U));
    Unpack1->SetEnabled(false);
    // The editor's own Ctrl+U (lower case) would take the key first.
    if (QsciCommand* lower = form.RichEdit1->Editor()->standardCommands()->boundTo(QKeyCombination(Qt::CTRL, Qt::Key_U).toCombined()))
        lower->setKey(0);
    SaveUnpacked1 = NewItem(this, form.File1, at, "Save Unpac&ked Program As...", &RunCommands::SaveUnpackedClick);
    SaveUnpacked1->SetEnabled(false);
    // Beside the analysis it feeds; off at start.
    TraceByRunning1 = NewItem(this, form.Options1, form.Options1->IndexOf(form.Undocumented1) + 1, "Trace by Running",
                              &RunCommands::TraceByRunningClick);

    SaveUnpackedDialog1 = new classlib::TSaveDialog(this);
    SaveUnpackedDialog1->SetTitle("Save Unpacked Program As");
    SaveUnpackedDialog1->SetDefaultExt("prg");
    SaveUnpackedDialog1->SetFilter("C64 Programs (.prg)|*.prg|All Files|*");
    SaveUnpackedDialog1->SetOptions(classlib::ofOverwritePrompt);
}

bool RunCommands::Shows(const korpel::program::ProgramImage& image) const {
    return unpacked_ && image.Body && image.LoadAddress == unpacked_->loadAddress && *image.Body == unpacked_->body;
}

korpel::listing::ListingOptions RunCommands::OptionsFor(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options) {
    korpel::listing::ListingOptions used = options;
    const bool unpacked = Shows(image);
    Unpack1->SetEnabled(image.IsLoaded());
    SaveUnpacked1->SetEnabled(unpacked);
    if (unpacked) korpel::listing::AddUnpackNotes(used, *unpacked_);
    if (!used.Analyze) used.Entries = options.Entries;
    if (TraceByRunning1->Checked() && used.Analyze && image.IsLoaded()) {
        std::optional<std::uint16_t> entry;
        if (unpacked) entry = unpacked_->entry;
        korpel::listing::AddTraceFindings(image, used, korpel::listing::kDefaultTraceCycles, entry);
    }
    return used;
}

void RunCommands::UnpackClick() {
    if (!form_.Session.ProgramImage.IsLoaded()) return;
    std::optional<std::string> refused = korpel::listing::RunRefusal(form_.Session.ProgramImage, form_.Session.ListingOptions);
    if (!refused) refused = korpel::listing::UnpackRefusal(form_.Session.ProgramImage);
    if (refused) {
        form_.StatusBar1->SetSimpleText("Not unpacked: " + *refused);
        throw classlib::Exception("Cannot Unpack!", form_.Session.ProgramImage.FileName + ": " + *refused);
    }
    korpel::emulation::UnpackRequest request;
    std::string why;
    request.entry = korpel::listing::RunEntry(form_.Session.ProgramImage, std::nullopt, why);  // empty: Unpack says why
    const korpel::emulation::UnpackResult result = korpel::emulation::Unpack(
        static_cast<std::uint16_t>(form_.Session.ProgramImage.LoadAddress), *form_.Session.ProgramImage.Body, request);
    if (!result.unpacked) {
        form_.StatusBar1->SetSimpleText("Not unpacked: " + result.error);
        throw classlib::Exception("Cannot Unpack!", form_.Session.ProgramImage.FileName + ": " + result.error);
    }
    const std::optional<korpel::emulation::UnpackResult> before = unpacked_;
    unpacked_ = result;
    korpel::program::ProgramImage candidate = korpel::listing::UnpackedImage(form_.Session.ProgramImage, result);
    if (!OpenUnpacked(form_, std::move(candidate))) {
        unpacked_ = before;
        return;
    }
    // The header line without its "; ".
    form_.StatusBar1->SetSimpleText(form_.Session.ProgramImage.FileName + ": " + result.HeaderLine().substr(2));
}

void RunCommands::SaveUnpackedClick() {
    if (!Shows(form_.Session.ProgramImage)) return;
    if (SaveUnpackedDialog1->FileName().empty()) SaveUnpackedDialog1->SetFileName(UnpackedName(form_.Session.ProgramImage.FileName));
    if (!SaveUnpackedDialog1->Execute()) return;
    const std::string path = SaveUnpackedDialog1->FileName();
    const std::vector<std::uint8_t> bytes = unpacked_->ProgramFileBytes();
    program::ReplacementFile file;
    if (const int error = file.Open(path)) throw classlib::EFCreateError(path, std::strerror(error));
    classlib::FinishReplacement(file, file.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()}), path);
    form_.StatusBar1->SetSimpleText("Saved the unpacked program as " + path);
}

void RunCommands::TraceByRunningClick() {
    if (!TraceByRunning1->Checked() && form_.Session.ProgramImage.IsLoaded())
        if (const std::optional<std::string> refused = korpel::listing::RunRefusal(form_.Session.ProgramImage, form_.Session.ListingOptions))
            throw classlib::Exception("Cannot Trace by Running!", form_.Session.ProgramImage.FileName + ": " + *refused);
    TraceByRunning1->SetChecked(!TraceByRunning1->Checked());
    if (!RerenderListing(form_)) TraceByRunning1->SetChecked(!TraceByRunning1->Checked());
}

}  // namespace korpel::ui
