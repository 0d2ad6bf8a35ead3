#include "open_menu_keys.h"

#include <QApplication>
#include <QKeyEvent>

namespace korpel::classlib {

namespace {

class OpenMenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        // Accepted, the override keeps the key from the shortcuts: it
        // reaches the menu as a key press.
        event->accept();
        return true;
    }
};

constexpr const char* kName = "korpel-open-menu-keys";

}  // namespace

void KeepPlainKeysForOpenMenus() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return;
    auto* filter = new OpenMenuKeys(app);
    filter->setObjectName(QLatin1String(kName));
    app->installEventFilter(filter);
}

}  // namespace korpel::classlib
