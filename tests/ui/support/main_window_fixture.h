#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QSettings>
#include <gtest/gtest.h>

#include "application.h"
#include "c64/device_comments.h"
#include "listing/write_listing.h"
#include "main_window.h"
#include "menu_path.h"
#include "scripted_responder.h"
#include "temp_dir.h"

namespace korpel::test {

using namespace korpel::ui;

// The example from the listing format: LDX, LDA, STA $D020, INX, BNE, RTS,
// a byte that is no opcode and an LDA cut off by the end of the body.
inline const Bytes kDemo = {0x00, 0xC0, 0xA2, 0x00, 0xBD, 0x0E, 0xC0, 0x8D,
                            0x20, 0xD0, 0xE8, 0xD0, 0xF7, 0x60, 0x02, 0xAD};
// LDA #$01, STA $D021, RTS at $0801.
inline const Bytes kOther = {0x01, 0x08, 0xA9, 0x01, 0x8D, 0x21, 0xD0, 0x60};

// Runs the real main window as the program would, installed in a directory
// of its own (bin/ of a fresh temporary directory), with every modal
// question answered by `responder`.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetUnitState();
        std::filesystem::create_directory(dir.Path() / "bin");
        // The user's own settings (recent files) stay untouched.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir.File("config")));
    }

    void TearDown() override {
        app.reset();
        ResetUnitState();
    }

    // The window's state goes with the window; the unit keeps only its pointer.
    static void ResetUnitState() { Form1 = nullptr; }

    // Starts the program with `args` after its name: steps 1 to 3 of the
    // start, without the message loop.
    void Start(const std::vector<std::string>& args = {}) {
        std::vector<std::string> params{"korpel"};
        params.insert(params.end(), args.begin(), args.end());
        app = std::make_unique<TApplication>(params, ProgramPath());
        Application->Initialize();
        Application->SetTitle("Korpel");
        Application->CreateForm(Form1);
    }

    std::string ProgramPath() const { return dir.File("bin/korpel"); }
    std::string ProgramDir() const { return dir.File("bin") + "/"; }
    std::string Write(const std::string& name, const Bytes& bytes) const { return dir.Write(name, bytes); }

    // Chooses a menu item through the menu bar, as a person would.
    QAction* Click(const std::vector<std::string>& path) {
        QAction* action = FindMenuAction(Form1->MainMenu1->QtMenuBar(), path);
        EXPECT_NE(action, nullptr) << "no menu item " << path.back();
        if (action) action->trigger();
        return action;
    }

    std::string ViewText() const { return Form1->RichEdit1->Lines().Text(); }
    void Type(const std::string& text) const { Form1->RichEdit1->Lines().SetText(text); }

    // The listing of `path` as the engine writes it with these options: for
    // tests whose point is that the window shows what the engine writes (and
    // korpel-list prints); the text itself is held by the written-down
    // fixtures (listing_fixture_test).
    static std::string ListingOf(const std::string& path, int addresses, int rawBytes, bool comments) {
        korpel::program::ProgramImage image;
        EXPECT_TRUE(korpel::program::LoadProgram(image, path, {}));
        program::StringSink sink;
        korpel::c64::CommentSource source;
        if (comments) source = korpel::c64::LookupDeviceComment;
        listing::WriteListing(image, {addresses, rawBytes}, source, sink);
        return sink.text;
    }

    static const std::string kBanner;

    TempDir dir;
    ScriptedResponder responder;
    std::unique_ptr<TApplication> app;
};

inline const std::string MainWindowTest::kBanner = "Korpel v1.0b - 65xx Disassembler\n\n\n";

}  // namespace korpel::test
