#include "form.h"

#include <algorithm>
#include <vector>

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "application.h"
#include "control.h"
#include "event_dispatch.h"
#include "form_window.h"
#include "menu.h"
#include "modal_responder.h"
#include "window_placement.h"

namespace korpel::classlib {

namespace {

QWidget* WindowOf(TComponent* owner) {
    auto* form = dynamic_cast<TForm*>(owner);
    return form ? form->QtWindow() : nullptr;
}

}  // namespace

TForm::TForm(TComponent* owner) : TComponent(owner), window_(new FormWindow(*this, WindowOf(owner))) {
    // A window of no size would never appear.
    SetClientSize(320, 240);
}

TForm::~TForm() {
    // The components' widgets live in the window; they go first.
    DestroyComponents();
    delete window_.data();
}

void TForm::SetCaption(const std::string& caption) { window_->setWindowTitle(QString::fromStdString(caption)); }

std::string TForm::Caption() const { return window_->windowTitle().toStdString(); }

void TForm::SetPosition(int left, int top) {
    left_ = left;
    top_ = top;
    positioned_ = true;
}

void TForm::SetClientSize(int width, int height) { window_->ClientArea()->SetDesignSize(QSize(width, height)); }

void TForm::SetWindowSize(int width, int height) {
    window_->resize(width, height);
    sized_ = true;
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == bsToolWindow) {
        // A dialog's hints with a close box only. A tool window's hints let
        // window managers offer minimise and maximise, and minimising a
        // transient window there takes its main window with it.
        window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
        window_->Layout()->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        window_->setWindowFlags(Qt::Window);
        window_->Layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    }
}

void TForm::SetColor(TColor) {
    FormClientArea* area = window_->ClientArea();
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    area->setPalette(palette);
    area->setAutoFillBackground(true);
}

void TForm::SetFont(const TFont& font) { window_->ClientArea()->setFont(ToQFont(font)); }

void TForm::SetIcon(const QIcon& icon) { window_->setWindowIcon(icon); }

void TForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
    window_->Layout()->setMenuBar(menu ? menu->QtMenuBar() : nullptr);
    if (menu && !menuKey_) {
        // F10 opens the first menu, as in the desktop's other programs.
        menuKey_ = new QShortcut(QKeySequence(Qt::Key_F10), window_.data());
        QObject::connect(menuKey_, &QShortcut::activated, [this] { OpenMenuBar(); });
    }
}

void TForm::OpenMenuBar() {
    if (!menu_) return;
    QMenuBar* bar = menu_->QtMenuBar();
    for (QAction* action : bar->actions())
        if (action->isVisible() && action->isEnabled()) {
            bar->setActiveAction(action);
            return;
        }
}

void TForm::AfterConstruction() {
    if (created_) return;
    created_ = true;
    Dispatch([this] {
        if (OnCreate) OnCreate(this);
    });
}

void TForm::PrepareShow() {
    AfterConstruction();
    if (!sized_) {
        window_->resize(window_->sizeHint());
        sized_ = true;
    }
    CentreOnMainForm();
    if (positioned_) {
        window_->move(left_, top_);
        FitOnScreen();
    }
}

void TForm::CentreOnMainForm() {
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (position_ != poMainFormCenter || !main || main == this || !main->window_->isVisible()) return;
    const QRect outer = main->window_->frameGeometry();
    const QSize size = window_->isVisible() ? window_->frameGeometry().size() : window_->size();
    left_ = outer.x() + (outer.width() - size.width()) / 2;
    top_ = outer.y() + (outer.height() - size.height()) / 2;
    positioned_ = true;
}

void TForm::FitOnScreen() {
    // The frame is the window manager's; before the window is first mapped
    // it is taken as none, and the window is fitted again once it is known.
    QMargins frame;
    if (window_->isVisible()) {
        const QRect outer = window_->frameGeometry();
        const QRect inner = window_->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QPoint at = window_->isVisible() ? window_->pos() : QPoint(left_, top_);
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) screen = window_->screen();
    if (!screen) return;
    const QRect outer(at, window_->size().grownBy(frame));
    const QRect placed = PlaceOnScreen(outer, screen->availableGeometry());
    if (placed == outer) return;
    const QSize inner = placed.size().shrunkBy(frame);
    if (inner != window_->size() && window_->minimumSize() != window_->maximumSize())
        window_->resize(inner.expandedTo(window_->minimumSizeHint()));
    window_->move(placed.topLeft());
}

void TForm::WindowMoved() {
    if (!fitPending_ || !window_->isVisible() || window_->frameGeometry() == window_->geometry()) return;
    fitPending_ = false;
    FitOnScreen();
}

void TForm::Show() {
    const bool first = !window_->isVisible() && !sized_;
    PrepareShow();
    fitPending_ = positioned_ && !window_->isVisible();
    window_->show();
    // Laid out as shown, the form may have grown: centred again.
    if (position_ == poMainFormCenter) {
        CentreOnMainForm();
        window_->move(left_, top_);
    }
    WindowMoved();  // some platforms know the frame at once
    if (!first) return;
    // The control first in the tab order that takes the focus gets it.
    std::vector<TControl*> controls = window_->ClientArea()->Controls();
    std::stable_sort(controls.begin(), controls.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* control : controls) {
        QWidget* widget = control->QtWidget();
        if (widget && widget->focusPolicy() != Qt::NoFocus && widget->isEnabled()) {
            widget->setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}

void TForm::Close() {
    if (CloseRequested()) window_->hide();
}

bool TForm::CloseRequested() {
    if (modal_) {
        SetModalResult(mrCancel);
        return false;
    }
    bool canClose = true;
    if (!Dispatch([&] {
            if (OnCloseQuery) OnCloseQuery(this, canClose);
        }) ||
        !canClose)
        return false;
    TCloseAction action = caHide;
    if (!Dispatch([&] {
            if (OnClose) OnClose(this, action);
        }) ||
        action == caNone)
        return false;
    if (Application && Application->MainForm() == this) Application->Terminate();
    return true;
}

TModalResult TForm::ShowModal() {
    modalResult_ = mrNone;
    modal_ = true;
    window_->setWindowModality(Qt::ApplicationModal);
    sized_ = false;  // every showing opens at the design size and place
    Show();
    window_->activateWindow();
    CurrentModalResponder().RunModal(*this);
    window_->hide();
    window_->setWindowModality(Qt::NonModal);
    modal_ = false;
    return modalResult_;
}

void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    if (result != mrNone && modalLoop_) modalLoop_->exit(0);
}

void TForm::RunModalLoop() {
    if (modalResult_ != mrNone) return;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
}

QWidget* TForm::QtWindow() const { return window_; }

FormClientArea* TForm::ClientArea() const { return window_->ClientArea(); }

}  // namespace korpel::classlib
