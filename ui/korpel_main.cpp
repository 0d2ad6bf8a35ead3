// Korpel's entry point: the application object, the main window and the
// message loop.
#include <csignal>
#include <exception>
#include <stdexcept>

#include <QGuiApplication>

#include "application.h"
#include "korpel_icon.h"
#include "main_window.h"

using korpel::classlib::Application;
using korpel::classlib::TApplication;
using korpel::ui::Form1;

int main(int argc, char* argv[]) {
    int endingSignal = 0;
    {
        TApplication application(argc, argv);
        // kill, Ctrl+C and a closing terminal or session end the run as the
        // close box does, without the question, so the working file goes.
        Application->EndOnSignals({SIGTERM, SIGINT, SIGHUP});
        // Lets the desktop match the window to the installed entry and its icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("korpel"));
        try {
            Application->Initialize();
            Application->SetTitle("Korpel");
            Application->SetIcon(korpel::ui::KorpelIcon());
            Application->CreateForm(Form1);
            Application->Run();
        } catch (const std::exception& error) {
            Application->ShowException(error);
        } catch (...) {
            Application->ShowException(std::runtime_error("An unexpected error occurred."));
        }
        endingSignal = Application->EndingSignal();
    }
    // Ended by a signal: end by it again, now cleaned up, so whoever started
    // the program (a shell, a session) sees how it ended.
    if (endingSignal != 0) {
        std::signal(endingSignal, SIG_DFL);
        std::raise(endingSignal);
    }
    return 0;
}
