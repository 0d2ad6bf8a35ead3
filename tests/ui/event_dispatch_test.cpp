// An exception raised in any event handler is shown with ShowException and
// the program goes on; it never reaches Qt's event loop.
#include <stdexcept>

#include <QAction>
#include <QPushButton>
#include <gtest/gtest.h>

#include "application.h"
#include "button.h"
#include "exceptions.h"
#include "form.h"
#include "menu.h"
#include "scripted_responder.h"

namespace korpel::test {
namespace {

class PlainForm : public TForm {
public:
    explicit PlainForm(TComponent* owner) : TForm(owner) {
        menu = new TMainMenu(this);
        item = new TMenuItem(this);
        item->SetCaption("Run");
        menu->Items()->Add(item);
        SetMenu(menu);
        button = new TButton(this);
        button->SetParent(this);
    }
    TMainMenu* menu;
    TMenuItem* item;
    TButton* button;
};

class EventDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<TApplication>(std::vector<std::string>{"korpel"}, "/nowhere/korpel");
        app->SetTitle("Korpel");
    }

    void ExpectShown(const std::string& text, const std::string& detail = {}) {
        ASSERT_EQ(responder.messages.size(), 1u);
        const MessageRequest& shown = responder.messages[0];
        EXPECT_EQ(shown.text, text);
        EXPECT_EQ(shown.detail, detail);
        EXPECT_EQ(shown.caption, "Korpel");
        EXPECT_EQ(shown.type, mtError);
        EXPECT_EQ(shown.buttons, TMsgDlgButtons{mbOK});
    }

    ScriptedResponder responder;
    std::unique_ptr<TApplication> app;
};

TEST_F(EventDispatch, MenuClickAndButtonClickShowTheErrorAndTheNextClickStillWorks) {
    PlainForm* form = nullptr;
    app->CreateForm(form);
    int clicks = 0;
    form->item->OnClick = [&](TObject*) {
        if (++clicks == 1) throw EFCreateError("/x/y.txt", "Permission denied");
    };
    responder.Press(mbOK);
    form->item->QtAction()->trigger();
    ExpectShown("Cannot create file /x/y.txt", "Permission denied");
    form->item->QtAction()->trigger();
    EXPECT_EQ(clicks, 2);

    responder.messages.clear();
    form->button->OnClick = [](TObject*) { throw 42; };  // not even a std::exception
    responder.Press(mbOK);
    form->button->QtButton()->click();
    ExpectShown("An unexpected error occurred.");
}

TEST_F(EventDispatch, ACreationHandlerThatThrowsStillLeavesAWorkingForm) {
    struct Failing : PlainForm {
        explicit Failing(TComponent* owner) : PlainForm(owner) {
            OnCreate = [](TObject*) { throw std::runtime_error("no luck"); };
        }
    };
    Failing* form = nullptr;
    responder.Press(mbOK);
    app->CreateForm(form);
    ExpectShown("no luck");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(app->MainForm(), form);
    form->Show();
    EXPECT_TRUE(form->QtWindow()->isVisible());
}

// A close query or close handler that throws stops the close: the window
// stays and the application goes on.
TEST_F(EventDispatch, CloseHandlersThatThrowKeepTheWindowOpen) {
    for (bool inQuery : {true, false}) {
        SCOPED_TRACE(inQuery ? "OnCloseQuery" : "OnClose");
        PlainForm* form = nullptr;
        app = std::make_unique<TApplication>(std::vector<std::string>{"korpel"}, "/nowhere/korpel");
        app->SetTitle("Korpel");
        app->CreateForm(form);
        bool closed = false;
        if (inQuery) {
            form->OnCloseQuery = [](TObject*, bool&) { throw std::runtime_error("refused"); };
            form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
        } else {
            form->OnClose = [](TObject*, TCloseAction&) { throw std::runtime_error("refused"); };
        }
        form->Show();
        responder.messages.clear();
        responder.Press(mbOK);
        form->QtWindow()->close();  // the close box
        ExpectShown("refused");
        EXPECT_TRUE(form->QtWindow()->isVisible());
        EXPECT_FALSE(closed);
        EXPECT_FALSE(app->Terminated());
    }
}

TEST_F(EventDispatch, ClosingTheMainFormEndsTheApplication) {
    PlainForm* form = nullptr;
    app->CreateForm(form);
    TCloseAction seen = caNone;
    form->OnClose = [&](TObject*, TCloseAction& action) { seen = action; };
    form->Show();
    form->Close();
    EXPECT_EQ(seen, caHide);
    EXPECT_FALSE(form->QtWindow()->isVisible());
    EXPECT_TRUE(app->Terminated());
}

}  // namespace
}  // namespace korpel::test
