#include "application.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QWidget>

#include "event_dispatch.h"
#include "exceptions.h"
#include "file_functions.h"
#include "form.h"
#include "modal_responder.h"
#include "open_menu_keys.h"

namespace korpel::classlib {

TApplication* Application = nullptr;

namespace {

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A signal handler may do next to nothing; it hands the signal to the event
// loop through this pipe.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalWaiting = 0;

void OnEndingSignal(int signal) {
    if (signalWaiting) {
        // The loop has not come round to the first one: the program is stuck,
        // and the user insists.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    signalWaiting = signal;
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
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
    delete signalNotifier_;
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    // The main form's close ends the run, not the last window that happens
    // to disappear.
    QApplication::setQuitOnLastWindowClosed(false);
    KeepPlainKeysForOpenMenus();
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

void TApplication::EndOnSignals(std::initializer_list<int> endings) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (!signalNotifier_) {
        signalNotifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier_, &QSocketNotifier::activated, [this] {
            unsigned char byte = 0;
            if (::read(signalPipe[0], &byte, 1) == 1) EndBySignal(byte);
        });
    }
    for (int signal : endings) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        action = {};
        action.sa_handler = OnEndingSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

bool TApplication::Ending() const { return endingSignal_ != 0 || signalWaiting != 0; }

void TApplication::EndBySignal(int signal) {
    if (endingSignal_ == 0) endingSignal_ = signal;
    CloseModalBoxes();
    // A handler below us still works on what the close would release: the
    // close comes once it has returned.
    if (RunningHandlers() > 0) {
        endWaiting_ = true;
        return;
    }
    CloseMainFormForEnding();
}

void TApplication::HandlerReturned() noexcept {
    if (!endWaiting_) return;
    if (RunningHandlers() > 0) {
        // A box the next handler down waits in.
        CloseModalBoxes();
        return;
    }
    endWaiting_ = false;
    CloseMainFormForEnding();
}

void TApplication::CloseModalBoxes() {
    // The handlers a box's close runs return while we are at it.
    if (closingBoxes_) return;
    closingBoxes_ = true;
    // Each modal box ends as its close box would end it, so the handlers
    // that opened them return. A form shown modally stays up until its loop
    // has returned; the one below it is closed when the handler that opened
    // the upper one has returned.
    QWidget* closed = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == closed || (mainForm_ && modal == mainForm_->QtWindow())) break;
        modal->close();
        closed = modal;
    }
    closingBoxes_ = false;
}

void TApplication::CloseMainFormForEnding() {
    Dispatch([this] {
        if (mainForm_) {
            TCloseQueryEvent query = std::move(mainForm_->OnCloseQuery);
            mainForm_->OnCloseQuery = nullptr;
            mainForm_->Close();
            mainForm_->OnCloseQuery = std::move(query);
        }
    });
    // Whatever the close event said, the run ends.
    Terminate();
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
