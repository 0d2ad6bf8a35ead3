#pragma once

#include <functional>
#include <string>

#include <QIcon>
#include <QPointer>

#include "component.h"
#include "font.h"
#include "modal_result.h"

class QEventLoop;
class QShortcut;

namespace korpel::classlib {

class FormClientArea;
class FormWindow;
class TMainMenu;

enum TFormBorderStyle { bsSizeable, bsToolWindow };
// Where a form opens: where SetPosition puts it, or centred on the main form.
enum TPosition { poDesigned, poMainFormCenter };
enum TColor { clBtnFace };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A window. Derived forms create their components in their constructor; the
// creation event fires after that, before the form is first shown.
class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    TNotifyEvent OnCreate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Where the window opens on the screen, outer top-left corner.
    void SetPosition(int left, int top);
    // Where the window opens each time it shows (poDesigned: at SetPosition's).
    void SetPositionMode(TPosition position) { position_ = position; }
    // The area below the menu, which the controls' bounds refer to.
    void SetClientSize(int width, int height);
    // The window's own size when it first shows, in place of the one its
    // design gives (a size kept from the last run).
    void SetWindowSize(int width, int height);
    void SetBorderStyle(TFormBorderStyle style);
    void SetColor(TColor color);
    void SetFont(const TFont& font);
    void SetIcon(const QIcon& icon);
    void SetMenu(TMainMenu* menu);
    TMainMenu* Menu() const { return menu_; }
    // Opens the menu bar's first menu, as F10 does.
    void OpenMenuBar();

    // Fires the creation event once; CreateForm calls it, and a form shown
    // without it gets it before it appears.
    void AfterConstruction();

    void Show();
    // On a form shown modally: ends the modal run with mrCancel. Otherwise:
    // the close query, then the close event, then the window goes; closing
    // the main form ends the application.
    void Close();

    // Shows the form modally, the other windows taking no input meanwhile,
    // and returns its ModalResult once that is set.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);
    bool Modal() const { return modal_; }
    // Runs the nested event loop of a modal showing until ModalResult is set.
    void RunModalLoop();

    QWidget* QtWindow() const;
    FormClientArea* ClientArea() const;

private:
    friend class FormWindow;
    // The whole close sequence; true when the window is to disappear.
    bool CloseRequested();
    void PrepareShow();
    // Moves the window onto its screen's free area where it reaches past it.
    void FitOnScreen();
    // The window has moved or its frame has come; fits it again once the
    // frame is known.
    void WindowMoved();

    QPointer<FormWindow> window_;
    TMainMenu* menu_ = nullptr;
    QShortcut* menuKey_ = nullptr;  // owned by the window
    int left_ = 0, top_ = 0;
    bool positioned_ = false;
    TPosition position_ = poDesigned;
    void CentreOnMainForm();
    bool fitPending_ = false;
    bool sized_ = false;
    bool created_ = false;
    bool modal_ = false;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace korpel::classlib
