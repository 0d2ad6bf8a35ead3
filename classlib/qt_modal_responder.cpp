#include "qt_modal_responder.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "application.h"
#include "font.h"
#include "form.h"
#include "text_breaking.h"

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
        case mbSave: return {"Save", QMessageBox::AcceptRole, mrSave};
        case mbDiscard: return {"Discard", QMessageBox::DestructiveRole, mrDiscard};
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

// The widest a line of a message may be: a box that still fits beside the
// screen's edges.
int TextWidthLimit() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().width() : 800;
    return std::max(200, std::min(available * 2 / 3, 720));
}

int WidestLine(const QString& text, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Room for a caption in the window manager's title bar: its text in a bold
// font, the icon and three buttons beside it. The window manager's own font
// is not known; this is the usual size of one.
int CaptionWidth(const QString& caption) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 4 * (metrics.height() + 8) + 24;
}

// Keeps the box at least wide enough for its widest line and its caption;
// QMessageBox sizes itself from its layout's minimum when shown.
void ReserveWidth(QMessageBox& box, int textWidth, int captionWidth) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !label) return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    const int margins = label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
    grid->addItem(new QSpacerItem(textWidth + margins + 2, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), column, 1, columnSpan);
    const QMargins outer = box.contentsMargins() + grid->contentsMargins();
    grid->addItem(new QSpacerItem(std::max(0, captionWidth - outer.left() - outer.right()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The window a question belongs to: the one in front (a modal form, the
// main window), else the program's main window; none before there is one.
QWidget* DialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (Application && Application->MainForm()) return Application->MainForm()->QtWindow();
    return nullptr;
}

// An input box, once shown: wide enough for its title and the title bar's
// buttons, in the font title bars commonly use (a narrower box has its title
// cut, "Open ... Binary"); with several lines, Ctrl+Return accepts it
// (Return makes a new line in the text).
class InputBoxShown : public QObject {
public:
    InputBoxShown(QDialog* dialog, bool multiLine) : QObject(dialog), dialog_(dialog), multiLine_(multiLine) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == dialog_) {
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            const QFontMetrics metrics(font);
            // The icon and three buttons, each about a line and a half square.
            const int room = metrics.horizontalAdvance(dialog_->windowTitle()) * 6 / 5 + 6 * metrics.height() +
                             2 * dialog_->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
            if (dialog_->width() < room) dialog_->resize(room, dialog_->height());
            if (multiLine_)
                for (QPlainTextEdit* edit : dialog_->findChildren<QPlainTextEdit*>()) edit->installEventFilter(this);
        }
        if (event->type() == QEvent::KeyPress && watched != dialog_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
                dialog_->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* dialog_;
    bool multiLine_;
};

// Runs `dialog` as a dialog of the window in front, so that it opens
// centred on that window rather than on the screen. Should the owner go
// while the dialog runs, the dialog goes with it and is let go of here.
template <class Dialog>
int ExecOnOwner(std::unique_ptr<Dialog>& dialog) {
    QPointer<QWidget> owner = DialogOwner();
    if (owner && owner != dialog.get()) dialog->setParent(owner, dialog->windowFlags());
    QPointer<Dialog> alive(dialog.get());
    const int result = dialog->exec();
    if (!alive) {
        (void)dialog.release();
        return QDialog::Rejected;
    }
    return result;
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
    const QFontMetrics metrics(box.font());
    const int limit = TextWidthLimit();
    // Paths break at their separators, never inside a name.
    const QString text = BreakAtSeparators(QString::fromStdString(request.text), metrics, limit);
    box.setText(text);
    int widest = WidestLine(text, metrics);
    if (!request.detail.empty()) {
        const QString detail = BreakAtSeparators(QString::fromStdString(request.detail), metrics, limit);
        box.setInformativeText(detail);
        widest = std::max(widest, WidestLine(detail, metrics));
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    ReserveWidth(box, widest, CaptionWidth(box.windowTitle()));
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

BuiltChoiceDialog::BuiltChoiceDialog() = default;
BuiltChoiceDialog::~BuiltChoiceDialog() = default;
BuiltChoiceDialog::BuiltChoiceDialog(BuiltChoiceDialog&&) noexcept = default;

std::optional<int> BuiltChoiceDialog::Result() const {
    if (!dialog || dialog->result() != QDialog::Accepted || !list || list->currentRow() < 0) return std::nullopt;
    return list->currentRow();
}

int BuiltChoiceDialog::OptionResult() const {
    const std::optional<int> row = Result();
    if (!row || !rowOptions || static_cast<std::size_t>(*row) >= rowOptions->size()) return 0;
    return (*rowOptions)[static_cast<std::size_t>(*row)];
}

namespace {

// Sends the arrow and page keys typed in a filter line on to its list.
class ArrowsToList : public QObject {
public:
    ArrowsToList(QListWidget* list, QObject* parent) : QObject(parent), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                QCoreApplication::sendEvent(list_, event);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* list_;
};

}  // namespace

BuiltChoiceDialog BuildChoiceDialog(const ListChoiceRequest& request) {
    BuiltChoiceDialog built;
    built.dialog = std::make_unique<QDialog>();
    QDialog& dialog = *built.dialog;
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    const int points = dialog.font().pointSize() > 0 ? dialog.font().pointSize() : 9;
    const QFont font = request.fixedPitch ? ToQFont({"", points, false, fpFixed}) : dialog.font();
    auto* layout = new QVBoxLayout(&dialog);
    auto addLine = [&](const std::string& text) {
        if (text.empty()) return;
        auto* label = new QLabel(QString::fromStdString(text), &dialog);
        label->setTextFormat(Qt::PlainText);  // names may hold anything
        label->setFont(font);
        layout->addWidget(label);
    };
    addLine(request.heading);
    QLineEdit* filter = nullptr;
    if (request.filtered) {
        filter = new QLineEdit(&dialog);
        layout->addWidget(filter);
    }
    built.list = new QListWidget(&dialog);
    built.list->setFont(font);
    for (const std::string& row : request.rows) built.list->addItem(QString::fromStdString(row));
    if (request.selected >= 0 && request.selected < built.list->count()) built.list->setCurrentRow(request.selected);
    layout->addWidget(built.list);
    addLine(request.footing);
    if (!request.optionLabel.empty()) {
        // The setting beside the list follows the selected row; choosing
        // another value gives it to that row.
        built.rowOptions = std::make_shared<std::vector<int>>(request.rows.size(), 0);
        for (std::size_t i = 0; i < request.rowOptions.size() && i < request.rows.size(); ++i)
            (*built.rowOptions)[i] = request.rowOptions[i];
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QString::fromStdString(request.optionLabel), &dialog);
        built.option = new QComboBox(&dialog);
        for (const std::string& value : request.options) built.option->addItem(QString::fromStdString(value));
        label->setBuddy(built.option);
        row->addWidget(label);
        row->addWidget(built.option, 1);
        layout->addLayout(row);
        QComboBox* option = built.option;
        const std::shared_ptr<std::vector<int>> rowOptions = built.rowOptions;
        auto show = [option, rowOptions](int current) {
            if (current >= 0 && static_cast<std::size_t>(current) < rowOptions->size())
                option->setCurrentIndex((*rowOptions)[static_cast<std::size_t>(current)]);
        };
        show(built.list->currentRow());
        QObject::connect(built.list, &QListWidget::currentRowChanged, option, show);
        QListWidget* list = built.list;
        QObject::connect(option, &QComboBox::activated, list, [list, rowOptions](int index) {
            const int current = list->currentRow();
            if (current >= 0 && static_cast<std::size_t>(current) < rowOptions->size())
                (*rowOptions)[static_cast<std::size_t>(current)] = index;
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(built.list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Wide enough for a C64 directory line without scrolling.
    built.list->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QString(32, QLatin1Char('M'))));
    built.list->setFocus();
    if (filter) {
        // Typing narrows the list; the arrows and Return still work on it.
        QListWidget* list = built.list;
        QObject::connect(filter, &QLineEdit::textChanged, list, [list](const QString& text) {
            int first = -1;
            for (int i = 0; i < list->count(); ++i) {
                const bool shown = list->item(i)->text().contains(text, Qt::CaseInsensitive);
                list->item(i)->setHidden(!shown);
                if (shown && first < 0) first = i;
            }
            if (list->currentItem() == nullptr || list->currentItem()->isHidden()) list->setCurrentRow(first);
        });
        QObject::connect(filter, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
        filter->installEventFilter(new ArrowsToList(list, filter));
        filter->setFocus();
    }
    return built;
}

BuiltTextChoiceDialog::BuiltTextChoiceDialog() = default;
BuiltTextChoiceDialog::~BuiltTextChoiceDialog() = default;
BuiltTextChoiceDialog::BuiltTextChoiceDialog(BuiltTextChoiceDialog&&) noexcept = default;

std::optional<TextChoice> BuiltTextChoiceDialog::Result() const {
    if (!dialog || dialog->result() != QDialog::Accepted || !list || list->currentRow() < 0) return std::nullopt;
    return TextChoice{text->text().toStdString(), list->currentRow(), second ? second->text().toStdString() : std::string()};
}

BuiltTextChoiceDialog BuildTextChoiceDialog(const TextChoiceRequest& request) {
    BuiltTextChoiceDialog built;
    built.dialog = std::make_unique<QDialog>();
    QDialog& dialog = *built.dialog;
    dialog.setWindowTitle(QString::fromStdString(request.caption));
    auto* layout = new QVBoxLayout(&dialog);
    built.text = new QLineEdit(QString::fromStdString(request.text), &dialog);
    auto* textLabel = new QLabel(QString::fromStdString(request.textLabel), &dialog);
    textLabel->setBuddy(built.text);
    layout->addWidget(textLabel);
    layout->addWidget(built.text);
    QLabel* secondLabel = nullptr;
    if (!request.secondLabel.empty()) {
        built.second = new QLineEdit(QString::fromStdString(request.secondText), &dialog);
        secondLabel = new QLabel(QString::fromStdString(request.secondLabel), &dialog);
        secondLabel->setBuddy(built.second);
        layout->addWidget(secondLabel);
        layout->addWidget(built.second);
    }
    built.list = new QListWidget(&dialog);
    for (const std::string& row : request.rows) built.list->addItem(QString::fromStdString(row));
    if (request.selected >= 0 && request.selected < built.list->count()) built.list->setCurrentRow(request.selected);
    // Every row in sight, none scrolled away.
    built.list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    built.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    built.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* listLabel = new QLabel(QString::fromStdString(request.listLabel), &dialog);
    listLabel->setBuddy(built.list);
    layout->addWidget(listLabel);
    layout->addWidget(built.list);
    built.problem = new QLabel(&dialog);
    built.problem->setTextFormat(Qt::PlainText);  // the text may hold anything
    built.problem->setWordWrap(true);
    built.problem->hide();
    layout->addWidget(built.problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QLineEdit* text = built.text;
    QLineEdit* second = built.second;
    QListWidget* list = built.list;
    QLabel* problem = built.problem;
    auto accept = [&dialog, text, second, list, problem, request] {
        const TextChoice answer{text->text().toStdString(), list->currentRow(),
                                second ? second->text().toStdString() : std::string()};
        const std::string why = list->currentRow() >= 0 ? CheckTextChoice(request, answer) : std::string();
        if (why.empty()) {
            dialog.accept();
            return;
        }
        problem->setText(QString::fromStdString(why));
        problem->show();
        dialog.adjustSize();  // room for the message, every row still in sight
        text->setFocus();
        text->selectAll();
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, accept);
    layout->addWidget(buttons);
    if (second) {
        // The second line counts for its rows only.
        const std::vector<int> rows = request.secondRows;
        auto follow = [second, secondLabel, rows](int row) {
            const bool on = std::find(rows.begin(), rows.end(), row) != rows.end();
            second->setEnabled(on);
            secondLabel->setEnabled(on);
        };
        QObject::connect(list, &QListWidget::currentRowChanged, &dialog, follow);
        follow(list->currentRow());
    }
    built.text->selectAll();
    built.text->setFocus();
    return built;
}

TModalResult QtModalResponder::AskMessage(const MessageRequest& request) {
    BuiltMessageBox built = BuildMessageBox(request);
    ExecOnOwner(built.box);
    return built.Result();
}

std::optional<std::string> QtModalResponder::AskFileName(const FileDialogRequest& request) {
    int filterIndex = 0;
    return AskFileNameAndType(request, filterIndex);
}

std::optional<std::string> QtModalResponder::AskFileNameAndType(const FileDialogRequest& request, int& filterIndex) {
    bool checked = request.checked;
    return AskFileNameTypeAndCheck(request, filterIndex, checked);
}

std::optional<std::string> QtModalResponder::AskFileNameTypeAndCheck(const FileDialogRequest& request, int& filterIndex,
                                                                     bool& checked) {
    std::unique_ptr<QFileDialog> dialog = BuildFileDialog(request);
    QCheckBox* box = nullptr;
    if (!request.checkBox.empty()) {
        // Only Qt's own dialog takes a widget of ours: below the file types.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            box = new QCheckBox(QString::fromStdString(request.checkBox), dialog.get());
            box->setChecked(request.checked);
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    checked = request.checked;
    if (ExecOnOwner(dialog) != QDialog::Accepted) return std::nullopt;
    if (box) checked = box->isChecked();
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

std::optional<int> QtModalResponder::AskChoice(const ListChoiceRequest& request) {
    BuiltChoiceDialog built = BuildChoiceDialog(request);
    ExecOnOwner(built.dialog);
    return built.Result();
}

std::optional<int> QtModalResponder::AskChoiceAndOption(const ListChoiceRequest& request, int& option) {
    BuiltChoiceDialog built = BuildChoiceDialog(request);
    ExecOnOwner(built.dialog);
    option = built.OptionResult();
    return built.Result();
}

std::optional<std::string> QtModalResponder::AskText(const InputRequest& request) {
    auto dialog = std::make_unique<QInputDialog>();
    dialog->setWindowTitle(QString::fromStdString(request.caption));
    dialog->setLabelText(QString::fromStdString(request.prompt));
    dialog->setTextValue(QString::fromStdString(request.value));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput, request.multiLine);
    new InputBoxShown(dialog.get(), request.multiLine);
    if (ExecOnOwner(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog->textValue().toStdString();
}

std::optional<TextChoice> QtModalResponder::AskTextChoice(const TextChoiceRequest& request) {
    BuiltTextChoiceDialog built = BuildTextChoiceDialog(request);
    ExecOnOwner(built.dialog);
    return built.Result();
}

void QtModalResponder::RunModal(TForm& form) { form.RunModalLoop(); }

namespace {

// Qt's progress dialog, modal, appearing once the task has taken a second.
class QtProgressMonitor : public ProgressMonitor {
public:
    explicit QtProgressMonitor(const ProgressRequest& request)
        : dialog_(QString::fromStdString(request.text), QStringLiteral("Cancel"), 0, kSteps) {
        dialog_.setWindowTitle(QString::fromStdString(request.caption));
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(1000);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }

    bool Update(std::uint64_t done, std::uint64_t total) override {
        const int step = total == 0 ? kSteps : static_cast<int>(std::min(done, total) * kSteps / total);
        dialog_.setValue(step);
        // The dialog takes events only when its value moves; a Cancel press
        // must count at once.
        if (dialog_.isVisible()) QCoreApplication::processEvents();
        // A run asked to end stops its task at once, shown or not.
        return !dialog_.wasCanceled() && !(Application && Application->Ending());
    }

private:
    static constexpr int kSteps = 10000;
    QProgressDialog dialog_;
};

}  // namespace

std::unique_ptr<ProgressMonitor> QtModalResponder::BeginProgress(const ProgressRequest& request) {
    return std::make_unique<QtProgressMonitor>(request);
}

}  // namespace korpel::classlib
