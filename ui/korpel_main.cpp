// Korpel's entry point: the application object, the main window and the
// message loop.
#include <exception>
#include <stdexcept>

#include <QGuiApplication>

#include "application.h"
#include "korpel_icon.h"
#include "main.h"

using korpel::classlib::Application;
using korpel::classlib::TApplication;
using korpel::ui::Form1;

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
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
    return 0;
}
