/*
 * Lets the operator browse folders on the panel and copy, paste, delete or import what is in them.
 * Setters store the roots, flags and tags first; exec then builds the widgets through init, which
 * reads those settings and fills the list. Each change of folder goes through setDir, which sets
 * m_currentDir and has findFile rebuild the rows, and selecting rows makes selectFile turn their
 * texts back into paths in m_selection. The actions work on m_selection, or on m_clipboard for a
 * paste, and paste and delete end with a forced reload so that the list matches the disk. Import
 * results leave as little-endian words through sendData.
 */
#include "ksysfiledialog.h"

#include "apppaths.h"
#include "buttonbuzzer.h"
#include "drivelist.h"
#include "fileoperation.h"
#include "filesysservice.h"
#include "kcsvloader.h"
#include "kdevice.h"
#include "messageboxhook.h"
#include "platform.h"
#include "rootfolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Joins name and size in a row's text. findFile appends it through fileSize and selectFile cuts
// the name off at it, so both must keep using this one constant or the paths built from the rows
// go wrong.
const QString SizeMarker = QStringLiteral("   .......(");
const int RowHeight = 35;
const int ButtonHeight = 40;

// Two bytes, low byte first.
QByteArray word(int value)
{
    // Keeps the low 16 bits only, so a negative value comes out in two's complement: 300 (0x012c)
    // gives 2c 01, -1 gives ff ff, and 70000 wraps to 4464, giving 70 11.
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xff);
    bytes[1] = char((value >> 8) & 0xff);
    return bytes;
}

// `folder` with a missing last level made.
QString made(const QString &folder)
{
    // mkdir makes one level and does nothing useful when the parent is absent, so "/ftp/alarm"
    // needs its "/ftp" level first. An existing folder is left as it is, and the path is returned
    // whatever the outcome.
    QDir().mkdir(folder);
    return folder;
}

bool inside(const QString &path, const QString &folder)
{
    // The added slash keeps siblings apart: "/usb/logs2" is not inside "/usb/logs", while
    // "/usb/logs/day" is.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

KSysFileDialog::KSysFileDialog(QWidget *parent)
    : QMdiSubWindow(parent)
{
    // Closing destroys the object, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
}

void KSysFileDialog::setImportTags(const int &dataTag, const int &totalLinesTag, const int &currentLineTag)
{
    m_dataTag = dataTag;
    m_totalLinesTag = totalLinesTag;
    m_currentLineTag = currentLineTag;
}

void KSysFileDialog::setFileFlags(KSysFileFlag flags)
{
    // One shared bit rejects the whole value: with 0x1 set, a call with 0x11 adds nothing, not
    // even 0x10. Flags that belong together can be passed as one combined value on a fresh dialog.
    if (m_flags & flags)
        return;
    m_flags |= flags;
    // Before init has run the button pointers are still null, so the flags are just stored; init
    // applies them itself.
    if (m_built) {
        showButtons();
        update();
    }
}

QString KSysFileDialog::fileSize(int kb)
{
    QString amount;
    // Whole units, rounded down. Exactly 1024 still reads "1024KB", 1025 to 2047 read "1MB", and 0
    // stands for a file below one kB, an empty one included.
    if (kb > 1024)
        amount = QString::number(kb / 1024) + QStringLiteral("MB");
    else if (kb == 0)
        amount = QStringLiteral("<1KB");
    else
        amount = QString::number(kb) + QStringLiteral("KB");
    return SizeMarker + amount + QStringLiteral(").");
}

QList<KSysFileDialog::Root> KSysFileDialog::rootsOf(const QStringList &keywords)
{
    const QString app = AppPaths::applicationDir();
    const QString ftp = RootFolder::path(QStringLiteral("/ftp"));
    const QHash<QString, Root> fixed = {
        {"debug", {tr("Debug Information"), app + "/debug"}},
        {"export", {tr("Data Export"), app + "/datalog-export"}},
        {"database", {tr("Database Storage"), app + "/database"}},
        {"datalog", {tr("DataLogger Information"), app + "/datalogger"}},
        {"drivers", {tr("Drivers Information"), app + "/drivers"}},
        {"FTP", {tr("FTP"), ftp}},
        {"alarm", {tr("alarm"), ftp + "/alarm"}},
        {"project", {tr("project"), ftp + "/project"}},
        {"recipe", {tr("recipe"), ftp + "/recipe"}},
        {"screenshot", {tr("screenshot"), ftp + "/screenshot"}},
        {"internalmemory", {tr("Internal memory"), app + "/reserve/InternalMemory"}},
    };
    QList<Root> roots;
    for (const QString &keyword : keywords) {
        // This keyword gives no, one or two entries, depending on which drives have a path at the
        // moment of the call. The other keywords give one entry each, in the order passed, and
        // unknown ones are skipped without notice.
        if (keyword == QLatin1String("$RD$")) {
            FileSysService *files = FileSysService::instance();
            if (!files->getUSBPath().isEmpty())
                roots.append({QStringLiteral("USB drive"), files->getUSBPath()});
            if (!files->getSDPath().isEmpty())
                roots.append({QStringLiteral("SD card"), files->getSDPath()});
        } else if (fixed.contains(keyword)) {
            Root root = fixed.value(keyword);
            // Asking for a root also creates its folder, so a keyword can be offered before
            // anything has been stored there.
            root.folder = made(root.folder);
            roots.append(root);
        }
    }
    return roots;
}

int KSysFileDialog::exec()
{
    // init must come first because it computes m_position. It also builds a new set of widgets on
    // each run, so exec is meant to be called once per dialog.
    init();
    move(m_position);
    show();
    return 0;
}

QPushButton *KSysFileDialog::makeButton(const QString &text)
{
    // No parent is given here; the layouts in init adopt the button once they are attached to the
    // content widget.
    auto *button = new QPushButton(text);
    button->setFixedHeight(ButtonHeight);
    button->installEventFilter(this);
    return button;
}

QPushButton *KSysFileDialog::makeScrollButton(const QString &icon, QStyle::StandardPixmap fallback)
{
    auto *button = new QPushButton;
    button->setFlat(true);
    QIcon image(icon);
    // A QIcon made from a path that does not exist is still not null, so the missing image is
    // recognised by its having no sizes.
    button->setIcon(image.availableSizes().isEmpty() ? style()->standardIcon(fallback) : image);
    button->setIconSize(QSize(30, 30));
    button->installEventFilter(this);
    return button;
}

void KSysFileDialog::init()
{
    installEventFilter(this);
    m_list = new QListWidget;
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    m_list->setAutoScroll(false);
    // The bar is hidden and disabled for touch but still holds the scroll position, which moveList
    // changes from the paging buttons.
    m_list->verticalScrollBar()->setEnabled(false);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Presses on rows arrive at the viewport, not at the list widget, so the key click needs a
    // filter on both.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);

    m_pathSelector = new QComboBox;
    const int kind = Platform::getInstance()->panelKind();
    // For these kinds the application folder is the sole entry and m_roots is not consulted, so no
    // root folder gets created either.
    if (kind == 0 || kind == 1 || kind == 4 || kind == 5) {
        m_pathSelector->addItem(tr("Application Folder"), AppPaths::applicationDir());
    } else {
        for (const Root &root : rootsOf(m_roots))
            m_pathSelector->addItem(root.text, root.folder);
    }
    m_pathSelector->setFixedHeight(RowHeight);
    m_pathSelector->installEventFilter(this);
    // The popup's row height is written out in the style sheet and has to be changed together with
    // RowHeight.
    setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item{min-height: 35px}"));
    m_pathSelector->setView(new QListView);
    m_pathSelector->setCurrentIndex(0);

    QPushButton *pageUp = makeScrollButton(QStringLiteral(":/hmi/images/up2.png"), QStyle::SP_ArrowUp);
    QPushButton *lineUp = makeScrollButton(QStringLiteral(":/hmi/images/up.png"), QStyle::SP_ArrowUp);
    QPushButton *lineDown = makeScrollButton(QStringLiteral(":/hmi/images/down.png"), QStyle::SP_ArrowDown);
    QPushButton *pageDown = makeScrollButton(QStringLiteral(":/hmi/images/down2.png"), QStyle::SP_ArrowDown);
    pageUp->setObjectName(QStringLiteral("pageUp"));
    lineUp->setObjectName(QStringLiteral("lineUp"));
    lineDown->setObjectName(QStringLiteral("lineDown"));
    pageDown->setObjectName(QStringLiteral("pageDown"));

    m_copy = makeButton(tr("copy"));
    m_paste = makeButton(tr("paste"));
    m_delete = makeButton(tr("delete"));
    m_open = makeButton(tr("Open"));
    m_size = makeButton(tr("size"));
    m_import = makeButton(tr("import"));
    m_close = makeButton(tr("close"));
    // Nothing is selected or copied yet. selectFile later switches open, copy, delete and import;
    // paste waits for the first copyFile. Size and close need no selection and stay enabled.
    for (QPushButton *button : {m_open, m_copy, m_paste, m_delete, m_import})
        button->setEnabled(false);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(m_pathSelector);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list);
    auto *scroll = new QVBoxLayout;
    for (QPushButton *button : {pageUp, lineUp, lineDown, pageDown})
        scroll->addWidget(button);
    middle->addLayout(scroll);
    layout->addLayout(middle);
    auto *actions = new QHBoxLayout;
    for (QPushButton *button : {m_copy, m_paste, m_delete, m_open, m_size, m_import, m_close})
        actions->addWidget(button);
    layout->addLayout(actions);
    setWidget(content);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    const Platform *platform = Platform::getInstance();
    int width = platform->screenWidth();
    int height = platform->screenHeight();
    // In these two orientations the width and height the platform reports are exchanged before the
    // geometry is worked out.
    if (platform->orientation() == 1 || platform->orientation() == 3)
        std::swap(width, height);
    // Models starting with N get the full width and the height less 24 rows of pixels, from the
    // top left corner. Others get a fixed 800 by 480, centred: on 1024 by 600 that is position
    // (112, 60).
    if (platform->model().startsWith(QLatin1Char('N'))) {
        resize(width, height - 24);
        m_position = QPoint(0, 0);
    } else {
        resize(800, 480);
        m_position = QPoint((width - 800) / 2, (height - 480) / 2);
    }
    // Depends on the resize above. An N model with a 479 pixel screen ends at 455 and pages by 4
    // rows; with 480 it ends at 456 and pages by 10.
    m_pageStep = this->height() <= 455 ? 4 : 10;

    connect(m_list, &QListWidget::itemSelectionChanged, this, &KSysFileDialog::selectFile);
    connect(m_open, &QPushButton::clicked, this, &KSysFileDialog::openFile);
    connect(m_copy, &QPushButton::clicked, this, &KSysFileDialog::copyFile);
    connect(m_paste, &QPushButton::clicked, this, &KSysFileDialog::pasteFile);
    connect(m_delete, &QPushButton::clicked, this, &KSysFileDialog::deleteFile);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_size, &QPushButton::clicked, this, &KSysFileDialog::openSizeDialog);
    connect(m_import, &QPushButton::clicked, this, &KSysFileDialog::importFile);
    connect(pageUp, &QPushButton::clicked, this, &KSysFileDialog::bigUpIndex);
    connect(lineUp, &QPushButton::clicked, this, &KSysFileDialog::upIndex);
    connect(lineDown, &QPushButton::clicked, this, &KSysFileDialog::downIndex);
    connect(pageDown, &QPushButton::clicked, this, &KSysFileDialog::bigDownIndex);
    // activated also fires when the entry already shown is chosen again, which is how the operator
    // gets from a subfolder back to its root; a signal for index changes would stay silent there.
    // The lambda drops the index so that setDir falls back on the current entry.
    connect(m_pathSelector, QOverload<int>::of(&QComboBox::activated), this, [this] { setDir(); });

    // Has to be filled before the setDir below, as findFile filters by it while listing.
    m_hiddenNames = QStringList{"file_mapping_memory", "file_mapping_settings", "fram_internal"};
    setDir();

    // From here on setFileFlags may touch the buttons. They are already children of the content
    // widget, so making them visible does not open them as windows of their own.
    m_built = true;
    showButtons();
    // Read this once, so the replace flag has an effect only if it is set before exec.
    m_pasteReplaces = m_flags & KSysFilePasteReplace;

    // Separate windows that close with the dialog.
    m_pasteNotice = new QWidget(this, Qt::Window | Qt::FramelessWindowHint);
    m_pasteNotice->setFixedSize(150, 50);
    auto *noticeLayout = new QVBoxLayout(m_pasteNotice);
    auto *notice = new QLabel(tr("Pasting File(s), please wait for a while."), m_pasteNotice);
    notice->setWordWrap(true);
    noticeLayout->addWidget(notice);

    m_sizeWindow = new QWidget(this, Qt::Window);
    m_sizeWindow->setWindowTitle(tr("Free Space Hint"));
    m_sizeWindow->resize(200, 70);
    auto *sizeLayout = new QVBoxLayout(m_sizeWindow);
    m_usbFree = new QLabel(m_sizeWindow);
    m_sdFree = new QLabel(m_sizeWindow);
    m_hmiFree = new QLabel(m_sizeWindow);
    auto *ok = new QPushButton(QStringLiteral("OK"), m_sizeWindow);
    for (QWidget *widget : {static_cast<QWidget *>(m_usbFree), static_cast<QWidget *>(m_sdFree),
                            static_cast<QWidget *>(m_hmiFree), static_cast<QWidget *>(ok)})
        sizeLayout->addWidget(widget);
    connect(ok, &QPushButton::clicked, m_sizeWindow, &QWidget::close);
    connect(m_close, &QPushButton::clicked, m_sizeWindow, &QWidget::close);

    setFont(QFont(QStringLiteral("unifont")));
}

void KSysFileDialog::showButtons()
{
    m_open->setVisible(m_flags & KSysFileOpen);
    m_copy->setVisible(m_flags & KSysFileCopy);
    m_paste->setVisible(m_flags & KSysFilePaste);
    m_delete->setVisible(m_flags & KSysFileDelete);
    m_close->setVisible(m_flags & KSysFileClose);
    m_size->setVisible(m_flags & KSysFileSize);
    m_import->setVisible(m_flags & KSysFileImport);
}

void KSysFileDialog::setDir(QString tmp, bool reload)
{
    if (tmp.isEmpty()) {
        if (m_pathSelector->count() == 0)
            return;
        // Without a path the folder comes from the data of the selector's current entry; with an
        // empty selector there is nothing to show and the list stays as it is.
        tmp = m_pathSelector->currentData().toString();
    }
    // The paths belong to the old listing. tmp is passed by value because openFile hands in an
    // element of this very list, which a reference would lose here.
    m_selection.clear();
    // Reloading the same folder needs the reload flag, which paste and delete set because the
    // contents changed under an unchanged path.
    if (m_currentDir.absolutePath() == tmp && !reload)
        return;
    m_currentDir.setPath(tmp);
    m_list->clear();
    findFile();
}

void KSysFileDialog::findFile()
{
    m_entries.clear();
    // A folder that has gone, such as one on a pulled drive, leaves the list empty, as setDir has
    // already cleared it.
    if (!m_currentDir.exists())
        return;
    // System is included so that links whose target is missing are listed too and can be deleted.
    // Folders come first, each group sorted by name.
    const QFileInfoList entries = m_currentDir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QFileInfo &entry : entries) {
        if (m_hiddenNames.contains(entry.fileName()))
            continue;
        m_entries.append(entry);
        auto *item = new QListWidgetItem(m_list);
        if (entry.isDir()) {
            item->setIcon(QIcon(QStringLiteral(":/hmi/images/dir.png")).availableSizes().isEmpty()
                              ? folderIcon
                              : QIcon(QStringLiteral(":/hmi/images/dir.png")));
            item->setText(entry.fileName());
        } else {
            item->setIcon(fileIcon);
            item->setText(entry.fileName() + fileSize(int(entry.size() / 1024)));
        }
        item->setSizeHint(QSize(RowHeight, RowHeight));
        item->setFont(QFont(QStringLiteral("unifont")));
    }
}

void KSysFileDialog::selectFile()
{
    m_selection.clear();
    for (const QListWidgetItem *item : m_list->selectedItems()) {
        QString name = item->text();
        // Undoes the text made by findFile: "b.txt   .......(4KB)." becomes "b.txt". Folder rows
        // carry no size and keep their whole text; both the marker and the closing ")." must be
        // there for a cut.
        const int marker = name.indexOf(SizeMarker);
        if (marker >= 0 && name.endsWith(QLatin1String(").")))
            name.truncate(marker);
        m_selection.append(m_currentDir.absolutePath() + QLatin1Char('/') + name);
    }
    m_open->setEnabled(m_selection.size() == 1);
    m_copy->setEnabled(!m_selection.isEmpty());
    m_delete->setEnabled(!m_selection.isEmpty());
    // A folder can be opened but not imported, hence the extra check on the single entry.
    m_import->setEnabled(m_selection.size() == 1 && QFileInfo(m_selection.first()).isFile());
}

void KSysFileDialog::openFile()
{
    // Only folders are opened; for a single selected file the button is enabled but the press
    // changes nothing.
    if (m_selection.size() == 1 && QFileInfo(m_selection.first()).isDir())
        setDir(m_selection.first());
}

void KSysFileDialog::moveList(int rows)
{
    QScrollBar *bar = m_list->verticalScrollBar();
    // The list scrolls by item, so one unit is one row, and setSliderPosition limits the value to
    // the bar's range, so paging past either end stops there.
    bar->setSliderPosition(bar->sliderPosition() + rows);
}

void KSysFileDialog::upIndex()
{
    moveList(-1);
}

void KSysFileDialog::downIndex()
{
    moveList(1);
}

void KSysFileDialog::bigUpIndex()
{
    moveList(-m_pageStep);
}

void KSysFileDialog::bigDownIndex()
{
    moveList(m_pageStep);
}

void KSysFileDialog::copyFile()
{
    // Only paths are kept; the entries are read when they are pasted. The clipboard outlives a
    // change of folder and a paste, so the same entries can be pasted again elsewhere.
    m_clipboard = m_selection;
    m_paste->setEnabled(true);
    m_selection.clear();
    // The change of selection runs selectFile, which disables copy, delete, open and import again.
    m_list->clearSelection();
}

void KSysFileDialog::pasteFile()
{
    m_pasteNotice->move(x() + width() / 2 - m_pasteNotice->width() / 2,
                        y() + height() / 2 - m_pasteNotice->height() / 2);
    m_pasteNotice->show();
    // The copying below blocks the GUI thread, so the notice has to be painted now or it would not
    // appear until the work is over.
    QCoreApplication::processEvents();
    QStringList errors;
    for (const QString &source : qAsConst(m_clipboard)) {
        for (const QString &error : pasteEntry(source))
            errors << QFileInfo(source).fileName() + QStringLiteral(": ") + error;
    }
    // Shows what was pasted, including the part that succeeded when other entries failed.
    setDir(m_currentDir.absolutePath(), true);
    // The notice is the timer's context object, so if the dialog and its notice are deleted within
    // the half second, the call is dropped.
    QTimer::singleShot(500, m_pasteNotice, &QWidget::hide);
    // A full or read-only stick: the operator must not take the copy for done.
    if (!errors.isEmpty()) {
        errors.removeDuplicates();
        MessageBoxHook::warning(this, tr("paste"), tr("Not everything could be pasted:") + QLatin1Char('\n')
                                                       + errors.join(QLatin1Char('\n')));
    }
}

QStringList KSysFileDialog::pasteEntry(const QString &source)
{
    const QFileInfo info(source);
    const QString here = m_currentDir.absolutePath();
    QString target = here + QLatin1Char('/') + info.fileName();
    // A link to a folder counts as a plain entry, here and in deleteFile, so the recursive work is
    // not started on the folder it points to.
    const bool isFolder = info.isDir() && !info.isSymLink();
    // Copying a folder into itself or below itself would keep finding its own copies. The operator
    // is told here, so the empty return keeps the entry out of the error box of pasteFile.
    if (isFolder && inside(here, info.absoluteFilePath())) {
        MessageBoxHook::information(this, tr("paste"),
                                    tr("A folder cannot be pasted into itself: ") + info.fileName());
        return {};
    }
    FileOperation files;
    QStringList errors;
    // exists follows links and is false for one with a missing target, so the link itself is asked
    // for as well; the name is taken either way.
    const bool exists = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (exists && m_pasteReplaces) {
        // Replacing an entry by itself would only lose it.
        if (QFileInfo(target).absoluteFilePath() == info.absoluteFilePath())
            return {};
        if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink()) {
            files.deleteFile(target, errors);
            // rmdir removes only an empty folder, so it comes after the contents are deleted; if
            // something inside remains, the check below finds the folder still there.
            QDir().rmdir(target);
        } else {
            QFile::remove(target);
        }
        // What could not be removed stays; the entry is skipped.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            return {tr("cannot be replaced: ") + target};
    } else if (exists) {
        // The number goes before the last dot of a file name and at the end of a folder name or a
        // name without a dot: "a.tar.gz" becomes "a.tar0.gz", the folder "v1.2" becomes "v1.20".
        const QString stem = isFolder || !info.fileName().contains(QLatin1Char('.'))
                                 ? target
                                 : here + QLatin1Char('/') + info.fileName().left(info.fileName().lastIndexOf('.'));
        const QString extension = target.mid(stem.size());
        // Takes the first free number from 0 up: with report.csv and report0.csv present, the
        // paste becomes report1.csv.
        for (int n = 0;; ++n) {
            target = stem + QString::number(n) + extension;
            if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
                break;
        }
    }
    if (isFolder) {
        // Creates the target folder before its contents are copied, so it exists even when the
        // source folder is empty.
        QDir().mkpath(target);
        files.copyFile(info.absoluteFilePath(), target, errors);
    } else {
        files.copyFile(info.absoluteFilePath(), target, errors);
    }
    if (!errors.isEmpty())
        qDebug() << "KSysFileDialog: paste" << source << errors;
    return errors;
}

void KSysFileDialog::deleteFile()
{
    FileOperation files;
    for (const QString &path : qAsConst(m_selection)) {
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        // Each entry gets its own question, and any answer but Yes skips that entry and goes on
        // with the next.
        if (MessageBoxHook::question(this, tr("Delete"), tr("Confirm deleting ") + name,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
            != QMessageBox::Yes)
            continue;
        const QFileInfo info(path);
        QStringList errors;
        if (info.isDir() && !info.isSymLink()) {
            files.deleteFile(path, errors);
            QDir().rmdir(path);
        } else {
            QFile::remove(path);
        }
    }
    // Comes after the loop because setDir clears m_selection, which the loop walks through.
    setDir(m_currentDir.absolutePath(), true);
}

void KSysFileDialog::openSizeDialog()
{
    KDevice *devices = KDevice::getInstance();
    // 1048576 is 1024 * 1024; the division drops the rest, so anything below one MB shows as 0MB.
    const auto megabytes = [devices](DeviceType type) { return QString::number(devices->getFreeSpace(type) / 1048576); };
    m_usbFree->setText(tr("USB free space : ") + megabytes(UsbDevice) + QStringLiteral("MB"));
    m_sdFree->setText(tr("SD free space : ") + megabytes(SdDevice) + QStringLiteral("MB"));
    m_hmiFree->setText(tr("HMI free space : ") + megabytes(LocalDevice) + QStringLiteral("MB"));
    // 100 and 35 are half of the 200 by 70 size given to the window in init, which centres it on
    // the dialog.
    m_sizeWindow->move(x() + width() / 2 - 100, y() + height() / 2 - 35);
    m_sizeWindow->show();
}

void KSysFileDialog::importFile()
{
    if (m_selection.size() != 1)
        return;
    KCSVLoader loader;
    // Connected before openFile so that the progress reported during loading reaches
    // updateImportStatus; the loader lives only for this call.
    connect(&loader, &KCSVLoader::updateStatus, this, &KSysFileDialog::updateImportStatus);
    if (!loader.openFile(m_selection.first())) {
        qDebug() << "KSysFileDialog: import of" << m_selection.first() << "failed:" << loader.errorMessageList();
        return;
    }
    QList<QStringList> rows = loader.fileContent();
    // The first row holds the column headings and is not sent; a table with nothing else sends an
    // empty buffer.
    if (!rows.isEmpty())
        rows.removeFirst();
    QByteArray buffer;
    for (const QStringList &row : qAsConst(rows)) {
        // Cells follow each other row by row without separators, two bytes each. Text that is not
        // a whole number becomes 0, so the positions of the cells after it do not shift.
        for (const QString &cell : row)
            buffer += word(cell.trimmed().toInt());
    }
    qDebug() << "buffer length:" << buffer.size();
    emit sendData(m_dataTag, buffer);
}

void KSysFileDialog::updateImportStatus(QString description, QVariant value)
{
    // Picks the tag by a word in the description, "total" before "current" if both occur; without
    // either the value goes out under -1.
    int tag = -1;
    if (description.contains(QLatin1String("total")))
        tag = m_totalLinesTag;
    else if (description.contains(QLatin1String("current")))
        tag = m_currentLineTag;
    emit sendData(tag, word(value.toInt()));
}

bool KSysFileDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        ButtonBuzzer::current()->makeSound(ButtonBuzzer::KeySound);
    // The press is only sounded here; the base class then decides on it as usual, so the widget
    // still gets its click.
    return QMdiSubWindow::eventFilter(watched, event);
}
