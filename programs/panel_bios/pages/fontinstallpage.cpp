#include "fontinstallpage.h"

#include "biosinterface.h"
#include "mediascan.h"
#include "messageboxhook.h"
#include "rootfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char tableName[] = "show_files_table";

bool isFontFile(const QFileInfo &entry)
{
    const QString path = entry.absoluteFilePath().toLower();
    return entry.isFile() && (path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".ttc")));
}

} // namespace

const char FontInstallPage::fontFolder[] = "/usr/share/fonts/truetype/freefont/";

FontInstallPage::FontInstallPage(BiosInterface &window, QWidget *page)
    : QObject(page)
    , window(window)
    , page(page)
{
    auto *fonts = new QTableWidget(0, 1);
    fonts->setObjectName(QLatin1String(tableName));
    fonts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fonts->horizontalHeader()->hide();
    fonts->verticalHeader()->hide();
    // Each tap toggles one font and keeps the others.
    fonts->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(29, 29, 29, 29);
    body->addWidget(fonts);
    window.setPageLayout(window.createTitleBar(tr("Install Fonts"), true, true), body, page);
}

QTableWidget *FontInstallPage::table() const
{
    return page->findChild<QTableWidget *>(QLatin1String(tableName));
}

QString FontInstallPage::searchFolder() const
{
    return MediaScan::searchFolder(window.editableSettings().value(QStringLiteral("bios.fontsetting.folder")));
}

QStringList FontInstallPage::fontFilesUnder(const QString &folder)
{
    return MediaScan::files(folder, isFontFile);
}

bool FontInstallPage::loadFontSettings()
{
    QTableWidget *fonts = table();
    if (!fonts)
        return false;
    const QString folder = searchFolder();
    const QStringList found = fontFilesUnder(folder);
    fonts->setRowCount(0);
    fonts->setRowCount(found.size());
    for (int row = 0; row < found.size(); ++row) {
        auto *item = new QTableWidgetItem(found.at(row));
        item->setData(Qt::UserRole, folder + found.at(row));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        fonts->setItem(row, 0, item);
    }
    return true;
}

bool FontInstallPage::saveFontSettings()
{
    QTableWidget *fonts = table();
    if (!fonts)
        return true;
    const QString folder = RootFolder::path(QLatin1String(fontFolder));
    QStringList notInstalled;
    const QList<QTableWidgetItem *> selected = fonts->selectedItems();
    if (!selected.isEmpty() && !QFileInfo(folder).isDir()) {
        notInstalled << tr("The font folder %1 does not exist: no font was installed.")
                            .arg(QLatin1String(fontFolder));
    } else {
        for (QTableWidgetItem *item : selected) {
            const QString source = item->data(Qt::UserRole).toString();
            if (source.isEmpty())
                continue;
            const QString name = QFileInfo(source).fileName();
            const QString target = folder + QLatin1Char('/') + name;
            // A font of that name that is already installed is kept.
            if (QFileInfo::exists(target))
                notInstalled << tr("%1 is installed already and was kept.").arg(name);
            else if (!QFile::copy(source, target))
                notInstalled << tr("%1 could not be copied.").arg(name);
        }
    }
    if (!notInstalled.isEmpty())
        MessageBoxHook::warning(nullptr, tr("Install Fonts"), notInstalled.join(QLatin1Char('\n')));
    return true;
}
