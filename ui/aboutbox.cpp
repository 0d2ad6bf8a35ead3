#include "aboutbox.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "about_picture.h"

namespace korpel::ui {

namespace {

TLabel* NewLabel(TForm2* form, int left, int top, const char* caption) {
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetPosition(left, top);
    label->SetCaption(caption);
    return label;
}

QSize Hint(TControl* control) { return control->QtWidget()->sizeHint(); }

}  // namespace

void TForm2::FitToText() {
    TForm2& box = *this;
    const QStyle* style = box.QtWindow()->style();
    const int marginLeft = style->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int marginTop = style->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int marginRight = style->pixelMetric(QStyle::PM_LayoutRightMargin);
    const int marginBottom = style->pixelMetric(QStyle::PM_LayoutBottomMargin);
    const int dx = std::max(0, marginLeft - 5), dy = std::max(0, marginTop - 5);

    const QRect image(5 + dx, 5 + dy, 71, 76);
    const int column = std::max(90 + dx, image.right() + 1 + 14);
    const QRect name(QPoint(column, 10 + dy), Hint(box.Label1));
    const QRect authors(QPoint(column, std::max(25 + dy, name.bottom() + 1 + 2)), Hint(box.Label2));
    const QSize buttonSize = Hint(box.Button1).expandedTo(QSize(75, 21));
    const QRect button(QPoint(column + 15, std::max(50 + dy, authors.bottom() + 1 + 6)), buttonSize);
    const QRect terms(QPoint(5 + dx, std::max({85 + dy, image.bottom() + 1 + 4, button.bottom() + 1 + 4})),
                      Hint(box.Label3));
    const QRect passOn(QPoint(5 + dx, std::max(100 + dy, terms.bottom() + 1 + 2)), Hint(box.Label4));

    box.Image1->SetBounds(image.x(), image.y(), image.width(), image.height());
    box.Label1->SetPosition(name.x(), name.y());
    box.Label2->SetPosition(authors.x(), authors.y());
    box.Button1->SetBounds(button.x(), button.y(), button.width(), button.height());
    box.Label3->SetPosition(terms.x(), terms.y());
    box.Label4->SetPosition(passOn.x(), passOn.y());
    const QRect used = image | name | authors | button | terms | passOn;
    box.SetClientSize(std::max(213, used.right() + 1 + marginRight), std::max(127, used.bottom() + 1 + marginBottom));
}

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
    SetCaption("About...");
    SetBorderStyle(bsToolWindow);
    SetClientSize(213, 127);
    // Centred on the main window, wherever that stands.
    SetPosition(444, 148);
    SetPositionMode(classlib::poMainFormCenter);
    SetColor(clBtnFace);
    SetFont({"MS Sans Serif", 8});

    Image1 = new TImage(this);
    Image1->SetParent(this);
    Image1->SetBounds(5, 5, 71, 76);
    Image1->SetPicture(DrawAboutPicture());

    Label1 = NewLabel(this, 90, 10, "Korpel v1.0b");
    Label1->SetFont({"MS Sans Serif", 8, true});
    Label2 = NewLabel(this, 90, 25, "By the Korpel authors");
    Label3 = NewLabel(this, 5, 85, "Korpel is entirely free of charge.");
    Label4 = NewLabel(this, 5, 100, "Pass it on and help to improve it!");

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetBounds(105, 50, 75, 21);
    Button1->SetCaption("Close");
    Button1->SetTabOrder(0);
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    FitToText();
}

void TForm2::Button1Click(TObject*) { Close(); }

}  // namespace korpel::ui
