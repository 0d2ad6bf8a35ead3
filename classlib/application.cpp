#include "application.h"

#include <QApplication>
#include <QEventLoop>

#include "exceptions.h"
#include "file_functions.h"
#include "form.h"
#include "modal_responder.h"

namespace korpel::classlib {

TApplication* Application = nullptr;

namespace {

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr) {
    if (!QApplication::instance()) ownApplication_ = std::make_unique<QApplication>(argc, argv);
    // Qt has taken its own options out of argv by now.
    for (int i = 0; i < argc; ++i) params_.emplace_back(argv[i]);
    exeName_ = ExecutablePath();
    if (exeName_.empty() && !params_.empty()) exeName_ = params_.front();
    title_ = BaseName(exeName_);
    Application = this;
}

TApplication::TApplication(std::vector<std::string> params, std::string exeName)
    : TComponent(nullptr), params_(std::move(params)), exeName_(std::move(exeName)) {
    title_ = BaseName(exeName_);
    Application = this;
}

TApplication::~TApplication() {
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    // The main form's close ends the run, not the last window that happens
    // to disappear.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::SetTitle(std::string title) { title_ = std::move(title); }

void TApplication::SetIcon(const QIcon& icon) {
    icon_ = icon;
    QApplication::setWindowIcon(icon);
}

void TApplication::Run() {
    if (!mainForm_ || terminated_) return;
    mainForm_->Show();
    if (terminated_) return;
    // A loop of our own: quitting it leaves no flag behind in Qt that would
    // end later loops at once.
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void TApplication::Terminate() {
    terminated_ = true;
    if (loop_) loop_->exit(0);
}

void TApplication::ShowException(const std::exception& error) {
    MessageRequest request;
    request.text = error.what();
    if (const auto* own = dynamic_cast<const Exception*>(&error)) request.detail = own->Detail();
    request.caption = title_;
    request.type = mtError;
    request.buttons = {mbOK};
    request.defaultButton = request.escapeButton = mbOK;
    CurrentModalResponder().AskMessage(request);
}

TModalResult TApplication::MessageBox(const std::string& text, const std::string& caption, const std::string& detail) {
    MessageRequest request;
    request.text = text;
    request.detail = detail;
    request.caption = caption;
    request.type = mtCustom;
    request.buttons = {mbOK};
    request.defaultButton = request.escapeButton = mbOK;
    return CurrentModalResponder().AskMessage(request);
}

}  // namespace korpel::classlib
