/*
 * Answers requests for the runtime's folders and puts file tasks in line for a worker thread.
 * Folder members start empty, are filled when first asked for and keep their value until a setter
 * replaces it. An action enters through process(), which picks a getter, a setter or
 * runFileAction(); direct calls and file actions meet in handTo(), which posts the task and
 * returns. The outcome comes back later as done, where reportActionTask() tells the operator of
 * failures among the tasks that actions started.
 */
#include "filesysservice.h"

#include "apppaths.h"
#include "drivelist.h"
#include "driveselectexportdialog.h"
#include "driveselectimportdialog.h"
#include "fileoperation.h"
#include "kdevice.h"
#include "kmessagecenter.h"
#include "rootfolder.h"
#include "storagewrite.h"
#include "threadstart.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <unistd.h>

FileSysService *FileSysService::s_instance = nullptr;
const char *FileSysService::BackupFolderName = "ZQBackup";

namespace {

const QString ExportFolder = QStringLiteral("KExport_Data");

// The folder reached by entering `name` in `base`, made (one level) when
// missing; `base` itself when it cannot be entered.
QString enterOrMake(const QString &base, const QString &name)
{
    QDir dir(base);
    if (!dir.exists(name))
        dir.mkdir(name);
    dir.cd(name);
    return dir.absolutePath();
}

// A path handed over by an action: refused when it climbs with "..", which
// could lead it out of the drive it names.
bool climbs(const QString &path)
{
    // Whole path parts are compared: "a/../b" is refused, while a name such as "a..b" passes.
    return path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

const QSet<QString> FileActions = {"CopyFile", "DeleteFile", "MoveFile", "Backup"};

// The pointer is handed out only when the variant holds exactly a T*. A missing key gives an
// invalid variant and so null, as does a text or a number; the callers test for null before they
// write through it.
template<typename T>
T *outputOf(const QMap<QString, QVariant> &parameters, const QString &key)
{
    const QVariant value = parameters.value(key);
    return value.userType() == qMetaTypeId<T *>() ? value.value<T *>() : nullptr;
}

} // namespace

FileSysService *FileSysService::instance()
{
    if (!s_instance)
        s_instance = new FileSysService;
    return s_instance;
}

// The folders set or found so far go with the object, and the next instance() starts with empty
// ones. Receivers connected to the old service have to connect again.
void FileSysService::drop()
{
    delete s_instance;
    s_instance = nullptr;
}

FileSysService::FileSysService()
    : m_worker(new FileOperation)
    , m_thread(new QThread(this))
{
    qRegisterMetaType<QString *>();
    qRegisterMetaType<bool *>();
    m_thread->setObjectName(QStringLiteral("FileOperation"));
    // Moving to another thread needs an object without a parent, so the worker gets none and the
    // destructor deletes it.
    m_worker->moveToThread(m_thread);
    connect(m_worker, &FileOperation::done, this, &FileSysService::done);
    connect(this, &FileSysService::done, this, &FileSysService::reportActionTask);
    ThreadStart::startTold(m_thread, QStringLiteral("file operation"));
}

FileSysService::~FileSysService()
{
    // The task under way completes; nothing queued after it runs.
    m_thread->quit();
    // Blocks until the task under way has ended, however long a large copy takes; only then may
    // the worker be deleted from this thread.
    m_thread->wait();
    delete m_worker;
    if (s_instance == this)
        s_instance = nullptr;
}

void FileSysService::setSupportedKActionList()
{
    // Each name here needs its match in process(): an entry in one of its two tables or in
    // FileActions. Without one the action is listed but ends as not available.
    m_supportedKActionList << "GetWorkingDirectory" << "GetDatabaseDirectory" << "GetDriversDirectory"
                           << "GetApplicationDirectory" << "GetResourceDirectory" << "SetDatabaseDirectory"
                           << "SetDriversDirectory" << "SetApplicationDirectory" << "SetResourceDirectory"
                           << "GetMainStoragePath" << "GetBackupStoragePath" << "SetMainStoragePath"
                           << "SetBackupStoragePath" << "CopyFile" << "DeleteFile" << "MoveFile" << "Backup";
}

QString FileSysService::kActionProcessorName()
{
    return QStringLiteral("FileSysService");
}

QString FileSysService::kActionProcessorDescription()
{
    return QStringLiteral("File System management Service");
}

void FileSysService::process(QString action, QMap<QString, QVariant> parameters, QString)
{
    using Getter = void (FileSysService::*)(QString &);
    using Setter = void (FileSysService::*)(QString);
    // Only members that take a single text fit this table, so the backup path goes through
    // getBackupStorageFolder(), which adds the standard folder name.
    static const QHash<QString, Getter> getters = {
        {"GetWorkingDirectory", &FileSysService::getWorkingDirectory},
        {"GetDatabaseDirectory", &FileSysService::getDatabaseDirectory},
        {"GetDriversDirectory", &FileSysService::getDriversDirectory},
        {"GetApplicationDirectory", &FileSysService::getApplicationDirectory},
        {"GetResourceDirectory", &FileSysService::getResourceDirectory},
        {"GetMainStoragePath", &FileSysService::getMainStoragePath},
        {"GetBackupStoragePath", &FileSysService::getBackupStorageFolder},
    };
    static const QHash<QString, Setter> setters = {
        {"SetDatabaseDirectory", &FileSysService::setDatabaseDirectory},
        {"SetDriversDirectory", &FileSysService::setDriversDirectory},
        {"SetApplicationDirectory", &FileSysService::setApplicationDirectory},
        {"SetResourceDirectory", &FileSysService::setResourceDirectory},
        {"SetMainStoragePath", &FileSysService::setMainStoragePath},
        {"SetBackupStoragePath", &FileSysService::setBackupStoragePath},
    };
    const QString ReturnValue = QStringLiteral("returnValue");
    m_verdict.begin();
    if (getters.contains(action)) {
        QString *text = outputOf<QString>(parameters, ReturnValue);
        if (!text) {
            m_verdict.refuse(this, action, tr("The folder goes to a text of the caller's, which a stored action "
                                              "does not have."));
            return;
        }
        (this->*getters.value(action))(*text);
        return;
    }
    if (setters.contains(action)) {
        // From code a QString*, from a stored action the folder's text.
        const QVariant value = parameters.value(ReturnValue);
        // A caller's text is stored as it stands, and an empty one brings the default back at the
        // next Get; only the text of a stored action is mapped by machinePath().
        if (QString *text = outputOf<QString>(parameters, ReturnValue))
            (this->*setters.value(action))(*text);
        else if (value.userType() == QMetaType::QString && !value.toString().isEmpty())
            (this->*setters.value(action))(machinePath(value.toString()));
        else
            m_verdict.refuse(this, action, tr("No folder is given (returnValue)."));
        return;
    }
    if (!FileActions.contains(action)) {
        m_verdict.notAvailable();
        return;
    }
    runFileAction(action, parameters);
}

// The outputs are the caller's where it gives them, else the task runs
// unwatched but for its failure, which the message center shows.
void FileSysService::runFileAction(const QString &action, const QMap<QString, QVariant> &parameters)
{
    bool queuedHere = false;
    QString taskIdHere;
    bool *isExecuting = outputOf<bool>(parameters, QStringLiteral("returnValue"));
    QString *taskId = outputOf<QString>(parameters, QStringLiteral("strTaskID"));
    if (!isExecuting)
        isExecuting = &queuedHere;
    if (!taskId)
        taskId = &taskIdHere;
    *isExecuting = false;
    const QString srcPath = parameters.value(QStringLiteral("srcPath")).toString();
    const QString destPath = parameters.value(QStringLiteral("destPath")).toString();
    const QString path = parameters.value(QStringLiteral("path")).toString();
    // Tested before machinePath(), whose cleaning would fold "/media/usb/../../etc" into "/etc"
    // and leave no ".." to find.
    if (climbs(srcPath) || climbs(destPath) || climbs(path)) {
        m_verdict.refuse(this, action, tr("A path that climbs with \"..\" is refused."));
        return;
    }
    const bool twoPaths = action == QLatin1String("CopyFile") || action == QLatin1String("MoveFile");
    if ((twoPaths && (srcPath.isEmpty() || destPath.isEmpty()))
        || (action == QLatin1String("DeleteFile") && path.isEmpty())) {
        m_verdict.refuse(this, action, tr("No path is given."));
        return;
    }
    // The path that would vanish: the target of a deletion, the source of a move. For Backup
    // srcPath may be empty, which machinePath() turns into the application folder; the test below
    // leaves that action out.
    const QString removed = machinePath(action == QLatin1String("DeleteFile") ? path : srcPath);
    if (action != QLatin1String("CopyFile") && action != QLatin1String("Backup") && holdsTheProgram(removed)) {
        m_verdict.refuse(this, action, tr("%1 holds the program's own files: it is never moved or deleted.")
                                           .arg(QDir::toNativeSeparators(removed)));
        return;
    }
    if (action == QLatin1String("CopyFile"))
        copyFile(machinePath(srcPath), machinePath(destPath), *isExecuting, *taskId);
    else if (action == QLatin1String("DeleteFile"))
        deleteFile(machinePath(path), *isExecuting, *taskId);
    else if (action == QLatin1String("MoveFile"))
        moveFile(machinePath(srcPath), machinePath(destPath), *isExecuting, *taskId);
    else
        backup(*isExecuting, *taskId);
    if (!*isExecuting) {
        if (action == QLatin1String("Backup"))
            m_verdict.refusedAsTold();
        else
            m_verdict.fail(this, action, tr("The file worker did not take the task."));
        return;
    }
    // Inserting after the hand-over is early enough, since done reaches reportActionTask() only
    // through this thread's event loop. An id may occur twice, as two actions can fall into the
    // same millisecond.
    m_actionTasks.insert(*taskId, action);
}

// Runs for each done of the service. Tasks started by direct calls have no entry here and are left
// to their callers; an action's entry is removed on success too, so the table holds only tasks
// under way.
void FileSysService::reportActionTask(const QString &taskId, bool isSuccessful, const QStringList &errors)
{
    const auto task = m_actionTasks.find(taskId);
    if (task == m_actionTasks.end())
        return;
    const QString action = task.value();
    m_actionTasks.erase(task);
    if (!isSuccessful)
        KHost::postMessage(this, action, tr("Task %1 failed: %2").arg(taskId, errors.join(QStringLiteral("; "))));
}

// Compares cleaned path texts. With the application in "/opt/hmi/bin", both that path and
// "/opt/hmi/" are held back; "/opt/hm" is not, because the added slash lets only whole folder
// names match, nor is "/opt/hmi/bin/data", which lies inside. "/" needs its own test, as a slash
// added to it would give "//".
bool FileSysService::holdsTheProgram(const QString &path)
{
    const QString application = QDir::cleanPath(AppPaths::applicationDir());
    const QString clean = QDir::cleanPath(path);
    return clean == QLatin1String("/") || clean == QDir::cleanPath(RootFolder::root()) || application == clean
           || application.startsWith(clean + QLatin1Char('/'));
}

// With the application in "/opt/hmi", "data/a.csv" becomes "/opt/hmi/data/a.csv". An empty path
// counts as relative and gives the application folder itself, so emptiness has to be caught before
// the call.
QString FileSysService::machinePath(const QString &path)
{
    const QString application = AppPaths::applicationDir();
    if (QDir::isRelativePath(path))
        return QDir::cleanPath(QDir(application).absoluteFilePath(path));
    const auto below = [](const QString &path, const QString &folder) {
        const QString base = QDir::cleanPath(folder);
        return path == base || path.startsWith(base + QLatin1Char('/'));
    };
    const QString clean = QDir::cleanPath(path);
    // A path that is already mapped passes unchanged, so mapping it again does not put the root in
    // front twice.
    if (below(clean, RootFolder::root()) || below(clean, application))
        return clean;
    return RootFolder::path(clean);
}

void FileSysService::getWorkingDirectory(QString &strWorkingDirectory)
{
    strWorkingDirectory = AppPaths::applicationDir();
}

// Looks the folder up once and keeps it. When `name` cannot be made, enterOrMake() returns the
// application folder, which is then stored and used until a setter gives another.
QString FileSysService::storedSubFolder(QString &stored, const QString &name)
{
    if (stored.isEmpty())
        stored = enterOrMake(AppPaths::applicationDir(), name);
    return stored;
}

QString FileSysService::storedOrProgramFolder(QString &stored)
{
    if (stored.isEmpty())
        stored = AppPaths::applicationDir();
    return stored;
}

void FileSysService::getDatabaseDirectory(QString &strDatabaseDirectory)
{
    strDatabaseDirectory = storedSubFolder(m_databaseDirectory, QStringLiteral("database"));
}

void FileSysService::getDriversDirectory(QString &strDriversDirectory)
{
    strDriversDirectory = storedSubFolder(m_driversDirectory, QStringLiteral("drivers"));
}

void FileSysService::getApplicationDirectory(QString &strApplicationDirectory)
{
    strApplicationDirectory = storedOrProgramFolder(m_applicationDirectory);
}

void FileSysService::getResourceDirectory(QString &strResourceDirectory)
{
    strResourceDirectory = storedOrProgramFolder(m_resourceDirectory);
}

void FileSysService::getMainStoragePath(QString &strMainStoragePath)
{
    strMainStoragePath = storedOrProgramFolder(m_mainStoragePath);
}

// Goes by path and kind, not by whether something is mounted there: below "/media" the folder
// "ram" is left out and "usb0" counts, while a plain file never does.
bool FileSysService::isRemovableDriver(QFileInfo *entry)
{
    const QString path = entry->absoluteFilePath();
    const QString media = RootFolder::path(QStringLiteral("/media"));
    if (path == RootFolder::root() || path == QDir::cleanPath(media)
        || path == RootFolder::path(QStringLiteral("/media/ram")) || path == QStringLiteral("/"))
        return false;
    return entry->isDir();
}

void FileSysService::getBackupStorageFolder(QString &strBackupStoragePath)
{
    getBackupStoragePath(strBackupStoragePath, QString::fromLatin1(BackupFolderName));
}

// Takes the first fitting folder by name, ignoring case: of "ram", "sda1" and "sdb1" it is "sda1",
// and "sdb1" is not tried even if the folder cannot be made there. folderName counts only while no
// path is stored. Without a drive the result is empty and the next call searches again.
void FileSysService::getBackupStoragePath(QString &strBackupStoragePath, QString folderName)
{
    if (m_backupStoragePath.isEmpty()) {
        const QDir media(RootFolder::path(QStringLiteral("/media")));
        QFileInfoList entries = media.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
        for (QFileInfo &entry : entries) {
            if (!isRemovableDriver(&entry))
                continue;
            m_backupStoragePath = StorageWrite::enterFolders(entry.absoluteFilePath(), folderName);
            break;
        }
    }
    m_backupStoragePath = QDir::toNativeSeparators(m_backupStoragePath);
    strBackupStoragePath = m_backupStoragePath;
}

void FileSysService::exportFolderOn(const QString &mount, const QString &name, QString &path)
{
    // No device, or its folder is gone: the caller's text stays.
    if (mount.isEmpty() || !QFileInfo(mount).isDir())
        return;
    path = StorageWrite::enterFolders(mount, name);
}

void FileSysService::getUSBExportPath(QString &strExportPath)
{
    exportFolderOn(getUSBPath(), ExportFolder, strExportPath);
}

void FileSysService::getUSBDebugPath(QString &strDebugPath)
{
    exportFolderOn(getUSBPath(), QStringLiteral("debug"), strDebugPath);
}

void FileSysService::getSDExportPath(QString &strExportPath)
{
    exportFolderOn(getSDPath(), ExportFolder, strExportPath);
}

QString FileSysService::getUSBPath()
{
    return KDevice::getInstance()->getMount(UsbDevice);
}

QString FileSysService::getSDPath()
{
    return KDevice::getInstance()->getMount(SdDevice);
}

QString FileSysService::getFlashPath()
{
    return DriveList::flashFolder() + QLatin1Char('/') + ExportFolder;
}

// The stamp ends at the hour, so a second export of the same service within that hour is offered
// the same name. A cancelled dialog leaves dest_path as it was.
void FileSysService::getExportDataInEmbeddedLinux(QString serviceName, QString &dest_path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh"));
    const QString chosen = chooseExportFile(QStringLiteral("RCP_%1_%2").arg(serviceName, stamp));
    if (!chosen.isEmpty())
        dest_path = chosen;
}

QString FileSysService::chooseExportFile(const QString &defaultName)
{
    DriveSelectExportDialog dialog;
    dialog.setPathName(ExportFolder);
    dialog.setInputFileName(defaultName);
    if (dialog.zqexec() != 1)
        return QString();
    const QString folder = StorageWrite::enterFoldersOrTell(dialog.getSelectedStoragePath(), ExportFolder);
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + DriveList::fileNamePart(dialog.getInputFileName()) + QStringLiteral(".txt");
}

void FileSysService::exportDataInEmbeddedLinux(QString serviceName, QString srcfile, bool &isExecuting,
                                               QString &strTaskID)
{
    // Taken once, before the dialog opens, so the folder shown in it and the folder made
    // afterwards agree even when the hour changes meanwhile.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh"));
    // The group name becomes one folder of the path, whatever it holds.
    const QString service = DriveList::fileNamePart(serviceName.replace(QLatin1Char(' '), QLatin1Char('_')));
    DriveSelectExportDialog dialog;
    dialog.setPathName(ExportFolder + QLatin1Char('/') + service + QLatin1Char('/') + stamp);
    // A cancelled dialog returns without touching isExecuting or strTaskID, so the caller has to
    // set isExecuting to false beforehand.
    if (dialog.exec() != 1)
        return;
    const QString folder = StorageWrite::enterFoldersOrTell(
        dialog.getSelectedStoragePath(), QStringList{ExportFolder, service, stamp}.join(QLatin1Char('/')));
    if (folder.isEmpty())
        return;
    const QString target = folder + QLatin1Char('/') + DriveList::fileNamePart(dialog.getInputFileName())
                           + QStringLiteral(".csv");
    moveFile(srcfile, target, isExecuting, strTaskID);
    ::sync();
}

void FileSysService::importDataDialogInEmbeddedLinux(QString, QString &selectedFile)
{
    DriveSelectImportDialog dialog;
    dialog.showMaximized();
    if (dialog.exec() == 1)
        selectedFile = dialog.getSelectedFile();
}

// An id the caller brings is kept. Otherwise the time down to the millisecond makes a number of 17
// digits, which fits a qlonglong; two ids made in the same millisecond are equal, so an id alone
// does not always tell tasks apart.
void FileSysService::makeTaskId(QString &strTaskID)
{
    if (!strTaskID.isEmpty())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    strTaskID = QString::number(stamp.toLongLong());
}

// The slot is found by name at run time, so a misspelt name or a wrong number of arguments shows
// only as false. As the worker lives on another thread, the automatic connection queues the call
// with copies of the texts: true means that the task is in line, not that it succeeded.
bool FileSysService::handTo(const char *slot, const QStringList &arguments, QString &strTaskID)
{
    makeTaskId(strTaskID);
    if (arguments.size() == 2)
        return QMetaObject::invokeMethod(m_worker, slot, Qt::AutoConnection, Q_ARG(QString, arguments.at(0)),
                                         Q_ARG(QString, arguments.at(1)), Q_ARG(QString, strTaskID));
    return QMetaObject::invokeMethod(m_worker, slot, Qt::AutoConnection, Q_ARG(QString, arguments.at(0)),
                                     Q_ARG(QString, strTaskID));
}

void FileSysService::copyFile(QString srcPath, QString destPath, bool &isExecuting, QString &strTaskID)
{
    isExecuting = handTo("procCopyFile", {srcPath, destPath}, strTaskID);
}

void FileSysService::moveFile(QString srcPath, QString destPath, bool &isExecuting, QString &strTaskID)
{
    isExecuting = handTo("procMoveFile", {srcPath, destPath}, strTaskID);
}

void FileSysService::deleteFile(QString path, bool &isExecuting, QString &strTaskID)
{
    isExecuting = handTo("procDeleteFile", {path}, strTaskID);
}

void FileSysService::backup(bool &isExecuting, QString &strTaskID)
{
    QString backupFolder;
    getBackupStoragePath(backupFolder, QString::fromLatin1(BackupFolderName));
    // The first reason that applies is the one told. The last test keeps a folder from being moved
    // into itself: with main storage "/media/usb/data" the backup folder
    // "/media/usb/data/ZQBackup" is refused, while "/media/usb/data2/ZQBackup" passes, since the
    // added slash lets only whole names match.
    QString refusal;
    if (m_mainStoragePath.isEmpty())
        refusal = tr("Backup needs a main storage path: the program's own folder is never moved.");
    else if (backupFolder.isEmpty())
        refusal = tr("Backup needs a backup storage folder on a removable drive.");
    else if (QFileInfo(backupFolder).absoluteFilePath().startsWith(QFileInfo(m_mainStoragePath).absoluteFilePath() + QLatin1Char('/')))
        refusal = tr("The backup folder lies inside the main storage path.");
    if (!refusal.isEmpty()) {
        KHost::postMessage(this, tr("Backup"), refusal);
        isExecuting = false;
        return;
    }
    moveFile(m_mainStoragePath, backupFolder, isExecuting, strTaskID);
}
