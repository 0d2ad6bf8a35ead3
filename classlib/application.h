#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>

#include "component.h"
#include "modal_result.h"

class QApplication;
class QEventLoop;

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

    // An error box captioned with the title: the exception's message, its
    // detail where it has one, and an OK button.
    void ShowException(const std::exception& error);

    // A modal box with a text, a caption and an OK button; `detail` is shown
    // as secondary text.
    TModalResult MessageBox(const std::string& text, const std::string& caption, const std::string& detail = {});

    const std::string& ExeName() const { return exeName_; }
    const std::vector<std::string>& Params() const { return params_; }

private:
    std::unique_ptr<QApplication> ownApplication_;
    std::vector<std::string> params_;
    std::string exeName_;
    std::string title_;
    QIcon icon_;
    TForm* mainForm_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool terminated_ = false;
};

// The one application object, while it exists.
extern TApplication* Application;

}  // namespace korpel::classlib
