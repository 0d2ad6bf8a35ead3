#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "component.h"

namespace korpel::classlib {

class TForm;

// The sides of its parent a control keeps its distance to as it resizes.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TAlign { alNone, alBottom };

// A visible component placed on a form's client area.
class TControl : public TComponent {
public:
    ~TControl() override;

    void SetParent(TForm* parent);
    TForm* Parent() const { return parent_; }

    // Bounds in pixels at 96 dots per inch, as laid out at the form's design
    // client size.
    void SetBounds(int left, int top, int width, int height);
    void SetAnchors(TAnchors anchors);
    void SetAlign(TAlign align);
    void SetTabOrder(int order) { tabOrder_ = order; }
    int TabOrder() const { return tabOrder_; }

    // Places the control in a client area of `size` that was designed as
    // `design`.
    void ApplyLayout(const QSize& size, const QSize& design);

    QWidget* QtWidget() const { return widget_; }

protected:
    TControl(TComponent* owner, QWidget* widget);
    void Relayout();
    // Called once the control sits in its form.
    virtual void Placed() {}

    QPointer<QWidget> widget_;
    QRect bounds_;

private:
    TForm* parent_ = nullptr;
    TAnchors anchors_ = akLeft | akTop;
    TAlign align_ = alNone;
    int tabOrder_ = 0;
};

}  // namespace korpel::classlib
