#include "qt_modal_responder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "form.h"

namespace korpel::classlib {

namespace {

QString FromLocal(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

struct ButtonInfo {
    const char* caption;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

ButtonInfo InfoOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes: return {"Yes", QMessageBox::YesRole, mrYes};
        case mbNo: return {"No", QMessageBox::NoRole, mrNo};
        case mbOK: return {"OK", QMessageBox::AcceptRole, mrOk};
        case mbCancel: return {"Cancel", QMessageBox::RejectRole, mrCancel};
    }
    return {"OK", QMessageBox::AcceptRole, mrOk};
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

BuiltMessageBox::BuiltMessageBox() = default;
BuiltMessageBox::~BuiltMessageBox() = default;
BuiltMessageBox::BuiltMessageBox(BuiltMessageBox&&) noexcept = default;

TModalResult BuiltMessageBox::Result() const {
    QAbstractButton* clicked = box ? box->clickedButton() : nullptr;
    for (const auto& [button, result] : results)
        if (button == clicked) return result;
    return escapeResult;
}

BuiltMessageBox BuildMessageBox(const MessageRequest& request) {
    BuiltMessageBox built;
    built.box = std::make_unique<QMessageBox>();
    QMessageBox& box = *built.box;
    box.setWindowTitle(QString::fromStdString(request.caption));
    box.setIcon(IconOf(request.type));
    // File names may hold anything; never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(request.text));
    if (!request.detail.empty()) {
        box.setInformativeText(QString::fromStdString(request.detail));
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    for (TMsgDlgBtn button : request.buttons) {
        const ButtonInfo info = InfoOf(button);
        QPushButton* pushButton = box.addButton(QString::fromLatin1(info.caption), info.role);
        built.results.emplace_back(pushButton, info.result);
        if (button == request.defaultButton) box.setDefaultButton(pushButton);
        if (button == request.escapeButton) {
            box.setEscapeButton(pushButton);
            built.escapeResult = info.result;
        }
    }
    return built;
}

QStringList QtNameFilters(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return filters;
}

std::unique_ptr<QFileDialog> BuildFileDialog(const FileDialogRequest& request) {
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name of a missing file is accepted; whoever uses it decides.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowTitle(request.title.empty() ? QString::fromLatin1(request.save ? "Save As" : "Open")
                                                 : QString::fromStdString(request.title));
    // The library asks about replacing a file itself, the same way for every
    // responder.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    // The descriptions already name their patterns.
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    if (!request.defaultExt.empty()) dialog->setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (!request.fileName.empty()) dialog->selectFile(FromLocal(request.fileName));
    return dialog;
}

BuiltChoiceDialog::BuiltChoiceDialog() = default;
BuiltChoiceDialog::~BuiltChoiceDialog() = default;
BuiltChoiceDialog::BuiltChoiceDialog(BuiltChoiceDialog&&) noexcept = default;

std::optional<int> BuiltChoiceDialog::Result() const {
    if (!dialog || dialog->result() != QDialog::Accepted || !list || list->currentRow() < 0) return std::nullopt;
    return list->currentRow();
}

BuiltChoiceDialog BuildChoiceDialog(const ListChoiceRequest& request) {
    BuiltChoiceDialog built;
    built.dialog = std::make_unique<QDialog>();
    QDialog& dialog = *built.dialog;
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    const QFont font = request.fixedPitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : dialog.font();
    auto* layout = new QVBoxLayout(&dialog);
    auto addLine = [&](const std::string& text) {
        if (text.empty()) return;
        auto* label = new QLabel(QString::fromStdString(text), &dialog);
        label->setTextFormat(Qt::PlainText);  // names may hold anything
        label->setFont(font);
        layout->addWidget(label);
    };
    addLine(request.heading);
    built.list = new QListWidget(&dialog);
    built.list->setFont(font);
    for (const std::string& row : request.rows) built.list->addItem(QString::fromStdString(row));
    if (request.selected >= 0 && request.selected < built.list->count()) built.list->setCurrentRow(request.selected);
    layout->addWidget(built.list);
    addLine(request.footing);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(built.list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Wide enough for a C64 directory line without scrolling.
    built.list->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QString(32, QLatin1Char('M'))));
    built.list->setFocus();
    return built;
}

TModalResult QtModalResponder::AskMessage(const MessageRequest& request) {
    BuiltMessageBox built = BuildMessageBox(request);
    built.box->exec();
    return built.Result();
}

std::optional<std::string> QtModalResponder::AskFileName(const FileDialogRequest& request) {
    std::unique_ptr<QFileDialog> dialog = BuildFileDialog(request);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

std::optional<int> QtModalResponder::AskChoice(const ListChoiceRequest& request) {
    BuiltChoiceDialog built = BuildChoiceDialog(request);
    built.dialog->exec();
    return built.Result();
}

std::optional<std::string> QtModalResponder::AskText(const InputRequest& request) {
    QInputDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    dialog.setLabelText(QString::fromStdString(request.prompt));
    dialog.setTextValue(QString::fromStdString(request.value));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void QtModalResponder::RunModal(TForm& form) { form.RunModalLoop(); }

}  // namespace korpel::classlib
