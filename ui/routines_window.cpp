#include "routines_window.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "event_dispatch.h"

namespace korpel::ui {

namespace {

constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kOffsetRole = Qt::UserRole + 2;

QStandardItem* Cell(const QString& text, const QVariant& sortBy, Qt::Alignment align = Qt::AlignLeft) {
    auto* item = new QStandardItem(text);
    item->setData(sortBy, kSortRole);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setEditable(false);
    return item;
}

}  // namespace

RoutinesWindow::RoutinesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("routinesWindow"));
    setWindowTitle(QStringLiteral("Routines"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Type to narrow the list; Return goes to the routine."), this);
    layout->addWidget(heading);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("routinesFilter"));
    filter_->setPlaceholderText(QStringLiteral("label or address"));
    layout->addWidget(filter_);
    heading->setBuddy(filter_);

    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Label"), QStringLiteral("Address"), QStringLiteral("Length"),
                                       QStringLiteral("Callers")});
    proxy_ = new QSortFilterProxyModel(this);
    proxy_->setSourceModel(model_);
    proxy_->setSortRole(kSortRole);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setFilterKeyColumn(-1);
    table_ = new QTreeView(this);
    table_->setObjectName(QStringLiteral("routinesTable"));
    table_->setModel(proxy_);
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setSortingEnabled(true);
    table_->sortByColumn(1, Qt::AscendingOrder);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->header()->setStretchLastSection(false);
    table_->installEventFilter(this);
    filter_->installEventFilter(this);
    layout->addWidget(table_, 1);

    auto* buttons = new QDialogButtonBox(this);
    goTo_ = buttons->addButton(QStringLiteral("Go To"), QDialogButtonBox::AcceptRole);
    references_ = buttons->addButton(QStringLiteral("Find References"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    goTo_->setDefault(true);

    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->setFilterFixedString(text.trimmed());
        if (proxy_->rowCount() > 0 && !table_->currentIndex().isValid())
            table_->setCurrentIndex(proxy_->index(0, 0));
    });
    connect(table_, &QTreeView::doubleClicked, this, [this] { Act(onGoTo); });
    connect(goTo_, &QPushButton::clicked, this, [this] { Act(onGoTo); });
    connect(references_, &QPushButton::clicked, this, [this] { Act(onFindReferences); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(440, 360);
}

void RoutinesWindow::SetRoutines(const std::vector<RoutineRow>& routines) {
    model_->removeRows(0, model_->rowCount());
    for (const RoutineRow& r : routines) {
        const QString address = QStringLiteral("$%1").arg(r.address, 4, 16, QLatin1Char('0')).toUpper();
        QList<QStandardItem*> row = {
            Cell(QString::fromStdString(r.label), QString::fromStdString(r.label).toLower()),
            Cell(address, static_cast<int>(r.address)),
            Cell(QString::number(r.length), static_cast<qlonglong>(r.length), Qt::AlignRight),
            Cell(QString::number(r.callers), r.callers, Qt::AlignRight),
        };
        row[0]->setData(static_cast<qlonglong>(r.offset), kOffsetRole);
        model_->appendRow(row);
    }
    for (int c = 0; c < 4; ++c) table_->resizeColumnToContents(c);
    if (proxy_->rowCount() > 0) table_->setCurrentIndex(proxy_->index(0, 0));
}

std::vector<std::int64_t> RoutinesWindow::ShownOffsets() const {
    std::vector<std::int64_t> offsets;
    for (int r = 0; r < proxy_->rowCount(); ++r)
        offsets.push_back(proxy_->index(r, 0).data(kOffsetRole).toLongLong());
    return offsets;
}

std::int64_t RoutinesWindow::Chosen() const {
    QModelIndex index = table_->currentIndex();
    if (!index.isValid() && proxy_->rowCount() > 0) index = proxy_->index(0, 0);
    if (!index.isValid()) return -1;
    return proxy_->index(index.row(), 0).data(kOffsetRole).toLongLong();
}

void RoutinesWindow::Act(const std::function<void(std::int64_t)>& action) {
    const std::int64_t offset = Chosen();
    if (offset < 0 || !action) return;
    classlib::Dispatch([&] { action(offset); });
}

void RoutinesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Act(onGoTo);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RoutinesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Up and Down in the filter move through the list, as in the labels'.
    if (watched == filter_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        QCoreApplication::sendEvent(table_, event);
        return true;
    }
    // Letters typed in the list narrow it.
    if (watched == table_ && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        filter_->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(filter_, event);
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        Act(onGoTo);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace korpel::ui
