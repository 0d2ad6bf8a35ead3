#include "window_memory.h"

#include <QSettings>
#include <QWidget>

#include "keyboard_shortcuts.h"
#include "listing_navigation.h"
#include "main_window.h"
#include "shape_view.h"

namespace korpel::ui {

namespace {

QSettings Settings() { return QSettings(QStringLiteral("Korpel"), QStringLiteral("korpel")); }

// An option's check mark and flag, from the settings when they have it.
void RestoreOption(QSettings& settings, const char* key, TMenuItem& item, int* flag) {
    const QString name = QStringLiteral("options/") + QLatin1String(key);
    if (!settings.contains(name)) return;
    const bool on = settings.value(name).toBool();
    item.SetChecked(on);
    if (flag) *flag = on ? 1 : 0;
}

}  // namespace

void RestoreWindow(TForm1& form) {
    QSettings settings = Settings();
    if (settings.contains(QStringLiteral("window/left")) && settings.contains(QStringLiteral("window/top")))
        form.SetPosition(settings.value(QStringLiteral("window/left")).toInt(),
                         settings.value(QStringLiteral("window/top")).toInt());
    const int width = settings.value(QStringLiteral("window/width")).toInt();
    const int height = settings.value(QStringLiteral("window/height")).toInt();
    if (width > 0 && height > 0) form.SetWindowSize(width, height);
    RestoreOption(settings, "showAddresses", *form.ShowAddresses1, &form.Session.ListingOptions.ShowAddresses);
    RestoreOption(settings, "showRawBytes", *form.ShowRawBytes1, &form.Session.ListingOptions.ShowRawBytes);
    RestoreOption(settings, "analyze", *form.AnalyzeCode1, &form.Session.ListingOptions.Analyze);
    RestoreOption(settings, "undocumented", *form.Undocumented1, &form.Session.ListingOptions.Undocumented);
    RestoreOption(settings, "showReferences", *form.Shape1->ShowReferences1, &form.Session.ListingOptions.ShowReferences);
    if (settings.contains(QStringLiteral("options/deviceComments"))) {
        if (settings.value(QStringLiteral("options/deviceComments")).toBool())
            form.Commodore641->SetChecked(true);
        else
            form.None1->SetChecked(true);
    }
    if (settings.contains(QStringLiteral("options/syntaxColours")) &&
        settings.value(QStringLiteral("options/syntaxColours")).toBool() != form.Navigation1->SyntaxColours1->Checked())
        form.Navigation1->SyntaxColoursClick();
    RestoreShortcuts(*form.MainMenu1->QtMenuBar());
}

void RememberWindow(const TForm1& form) {
    QSettings settings = Settings();
    const QWidget* window = form.QtWindow();
    if (window && !window->isMaximized() && !window->isFullScreen()) {
        settings.setValue(QStringLiteral("window/left"), window->x());
        settings.setValue(QStringLiteral("window/top"), window->y());
        settings.setValue(QStringLiteral("window/width"), window->width());
        settings.setValue(QStringLiteral("window/height"), window->height());
    }
    settings.setValue(QStringLiteral("options/showAddresses"), form.ShowAddresses1->Checked());
    settings.setValue(QStringLiteral("options/showRawBytes"), form.ShowRawBytes1->Checked());
    settings.setValue(QStringLiteral("options/analyze"), form.AnalyzeCode1->Checked());
    settings.setValue(QStringLiteral("options/undocumented"), form.Undocumented1->Checked());
    settings.setValue(QStringLiteral("options/showReferences"), form.Shape1->ShowReferences1->Checked());
    settings.setValue(QStringLiteral("options/deviceComments"), form.Commodore641->Checked());
    settings.setValue(QStringLiteral("options/syntaxColours"), form.Navigation1->SyntaxColours1->Checked());
}

}  // namespace korpel::ui
