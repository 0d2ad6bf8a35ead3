#include "qt_modal_responder.h"

#include <QFile>
#include <QFileDialog>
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
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog->selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.defaultExt.empty()) dialog->setDefaultSuffix(QString::fromStdString(request.defaultExt));
    if (!request.fileName.empty()) dialog->selectFile(FromLocal(request.fileName));
    return dialog;
}

TModalResult QtModalResponder::AskMessage(const MessageRequest& request) {
    BuiltMessageBox built = BuildMessageBox(request);
    built.box->exec();
    return built.Result();
}

std::optional<std::string> QtModalResponder::AskFileName(const FileDialogRequest& request) {
    int filterIndex = 0;
    return AskFileNameAndType(request, filterIndex);
}

std::optional<std::string> QtModalResponder::AskFileNameAndType(const FileDialogRequest& request, int& filterIndex) {
    std::unique_ptr<QFileDialog> dialog = BuildFileDialog(request);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    // With the details hidden Qt reports the filter without its patterns.
    const QString selected = dialog->selectedNameFilter();
    const QStringList filters = QtNameFilters(request.filter);
    filterIndex = request.filterIndex;
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == selected || filters[i].startsWith(selected + QStringLiteral(" ("))) {
            filterIndex = static_cast<int>(i) + 1;
            break;
        }
    return QFile::encodeName(files.first()).toStdString();
}

void QtModalResponder::RunModal(TForm& form) { form.RunModalLoop(); }

}  // namespace korpel::classlib
