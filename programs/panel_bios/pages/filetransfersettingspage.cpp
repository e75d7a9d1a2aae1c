#include "filetransfersettingspage.h"

#include "biosinterface.h"
#include "messageboxhook.h"
#include "packageinstallation.h"
#include "widgets/radiobutton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char tableName[] = "show_files_table";
const char applicationName[] = "application_radioButton";

} // namespace

FileTransferSettingsPage::FileTransferSettingsPage(BiosInterface &window, QWidget *page)
    : QObject(page)
    , window(window)
    , page(page)
{
    auto *application = new RadioButton(tr("Application"), page);
    application->setObjectName(QLatin1String(applicationName));
    application->setChecked(true);
    auto *firmware = new RadioButton(tr("Firmware"), page);
    firmware->setObjectName(QStringLiteral("firmware_radioButton"));
    window.setWidgetWithStyle(application);
    window.setWidgetWithStyle(firmware);
    connect(application, &QRadioButton::toggled, this, &FileTransferSettingsPage::loadFiletransferSettings);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(application);
    kinds->addWidget(firmware);

    auto *files = new QTableWidget(0, 2);
    files->setObjectName(QLatin1String(tableName));
    files->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    files->horizontalHeader()->hide();
    files->verticalHeader()->hide();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(29, 29, 29, 29);
    body->addLayout(kinds);
    body->addWidget(files);
    window.setPageLayout(window.createTitleBar(tr("File Transfer"), true, true), body, page);
}

QTableWidget *FileTransferSettingsPage::table() const
{
    return page->findChild<QTableWidget *>(QLatin1String(tableName));
}

QRadioButton *FileTransferSettingsPage::applicationButton() const
{
    return page->findChild<QRadioButton *>(QLatin1String(applicationName));
}

bool FileTransferSettingsPage::loadFiletransferSettings()
{
    QTableWidget *files = table();
    const QRadioButton *application = applicationButton();
    if (!files || !application)
        return false;
    const QString folder = transferFolder(window.settings().value(QStringLiteral("bios.filetransfer.folder")));
    const QString extension = application->isChecked() ? QStringLiteral(".wxn") : QStringLiteral(".fmw");
    const auto found = scanPackages(folder, extension, Qt::CaseSensitive);

    files->setRowCount(0);
    files->setRowCount((found.size() + 1) / 2);
    for (int i = 0; i < found.size(); ++i) {
        auto *item = new QTableWidgetItem(found.at(i).first);
        item->setData(Qt::UserRole, found.at(i).second);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        files->setItem(i / 2, i % 2, item);
    }
    return true;
}

bool FileTransferSettingsPage::saveFiletransferSettings()
{
    const QTableWidget *files = table();
    const QTableWidgetItem *current = files ? files->currentItem() : nullptr;
    if (!current)
        return true;
    const QString path = current->data(Qt::UserRole).toString();
    if (path.isEmpty())
        return false;
    const auto message = installMessage(installPackage(path));
    if (!message.first.isEmpty())
        MessageBoxHook::warning(nullptr, message.first, message.second, QMessageBox::Ok);
    return true;
}
