/*
 * Lists the BIOS images found in the transfer folder and lets the operator pick one. The
 * constructor fills the table once, run() shows the dialog or hands it to an installed runner, and
 * selectedFile() then gives the choice.
 */
#include "biosupdatedialog.h"

#include "biosfolder.h"
#include "biosini.h"
#include "packageinstallation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Created at first use and shared by all dialogs, so a runner once set serves each later run()
// until it is replaced.
BIOSUpdateDialog::Runner &runner()
{
    static BIOSUpdateDialog::Runner installed;
    return installed;
}

} // namespace

BIOSUpdateDialog::BIOSUpdateDialog(const QString &)
    : images(new QTableWidget(0, 1))
{
    QFont bigger = font();
    bigger.setPointSize(24);
    setFont(bigger);
    setWindowTitle(tr("Select BIOS Image"));

    auto *layout = new QVBoxLayout(this);
    images->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    images->horizontalHeader()->hide();
    images->verticalHeader()->hide();
    images->setSelectionMode(QAbstractItemView::SingleSelection);
    images->setSelectionBehavior(QAbstractItemView::SelectRows);

    // Read afresh each time: the settings window's copy may be older.
    QMap<QString, QString> settings;
    BiosIni::read(BiosFolder::file(QStringLiteral("bios.ini")), settings);
    const QString folder = transferFolder(settings.value(QStringLiteral("bios.filetransfer.folder")));
    const auto found = scanPackages(folder, QStringLiteral(".mo"), Qt::CaseInsensitive);
    images->setRowCount(found.size());
    for (int row = 0; row < found.size(); ++row) {
        auto *item = new QTableWidgetItem(found.at(row).first);
        // The row shows the first half of the pair; the second is kept behind it for
        // selectedFile() to return.
        item->setData(Qt::UserRole, found.at(row).second);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        images->setItem(row, 0, item);
    }
    layout->addWidget(images);
    images->resizeColumnToContents(0);
    images->setWordWrap(false);
    setMinimumWidth(600);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(tr("Ok"));
    auto *cancel = new QPushButton(tr("Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Ok can be pressed with no row selected, so callers must expect an empty string even after the
// dialog was accepted.
QString BIOSUpdateDialog::selectedFile() const
{
    const QList<QTableWidgetItem *> selected = images->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(Qt::UserRole).toString();
}

int BIOSUpdateDialog::run()
{
    // An installed runner takes the place of exec(), and its result is returned as the dialog's.
    return runner() ? runner()(*this) : exec();
}

void BIOSUpdateDialog::setRunner(Runner runner)
{
    ::runner() = std::move(runner);
}
