#pragma once

#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>

#include "component.h"
#include "modal_result.h"

class QApplication;
class QEventLoop;
class QSocketNotifier;

namespace korpel::classlib {

class TForm;

// The application object: the program's title, its forms, the message loop
// and the one place where errors are shown to the user.
class TApplication : public TComponent {
public:
    // Makes the QApplication when the host has none and takes the command
    // line that Qt leaves.
    TApplication(int& argc, char** argv);
    // For hosts that have made their own QApplication (tests, benchmarks):
    // `params` is the command line with the program's name first, `exeName`
    // the path ParamStr(0) reports.
    TApplication(std::vector<std::string> params, std::string exeName);
    ~TApplication() override;

    void Initialize();

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    void SetIcon(const QIcon& icon);
    const QIcon& Icon() const { return icon_; }

    // Creates a form owned by the application and stores it in `reference`
    // before its creation event fires; the first form becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        if (!mainForm_) mainForm_ = form;
        form->AfterConstruction();
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and runs the message loop until it has closed.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // On any of `endings` the run ends through the main form's close without
    // its close query (the user or the system asked to end): open modal boxes
    // are closed, then the close event runs and the loop returns. While a
    // handler runs (a long task, a box it opened) the close waits until the
    // last one has returned: the boxes are closed as each returns, and tasks
    // see Ending() and stop. A signal the program was started with ignored
    // stays ignored; a second one while the first is still waiting for the
    // loop ends the process at once.
    void EndOnSignals(std::initializer_list<int> endings);
    // The signal that ended the run, or 0; the host may raise it again once
    // it has cleaned up, so its parent sees how it ended.
    int EndingSignal() const { return endingSignal_; }
    // Whether an ending signal has come, handled yet or not: a long task
    // stops at once rather than finish first.
    bool Ending() const;
    // Called by the dispatch as each handler returns.
    void HandlerReturned() noexcept;

    // An error box captioned with the title: the exception's message, its
    // detail where it has one, and an OK button.
    void ShowException(const std::exception& error);

    // A modal box with a text, a caption and an OK button; `detail` is shown
    // as secondary text.
    TModalResult MessageBox(const std::string& text, const std::string& caption, const std::string& detail = {});

    const std::string& ExeName() const { return exeName_; }
    const std::vector<std::string>& Params() const { return params_; }

private:
    void EndBySignal(int signal);
    void CloseModalBoxes();
    void CloseMainFormForEnding();

    std::unique_ptr<QApplication> ownApplication_;
    std::vector<std::string> params_;
    std::string exeName_;
    std::string title_;
    QIcon icon_;
    TForm* mainForm_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool terminated_ = false;
    QSocketNotifier* signalNotifier_ = nullptr;
    int endingSignal_ = 0;
    bool endWaiting_ = false;  // the close waits for the running handlers
    bool closingBoxes_ = false;
};

// The one application object, while it exists.
extern TApplication* Application;

}  // namespace korpel::classlib
