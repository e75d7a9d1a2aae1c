/*
 * Answers folder questions in the caller's thread and hands copies to a worker object that lives
 * in a second thread. Both folder paths are worked out on first need and then kept. A copy request
 * only queues work; its outcome comes back later as copyFinished, matched by the id that copyFile
 * returns.
 */
#include "localdatabasefileservice.h"

#include "apppaths.h"
#include "filecopyworker.h"
#include "threadstart.h"

#include <QDateTime>
#include <QDir>

LocalDatabaseFileService::LocalDatabaseFileService(const QString &mediaRoot, QObject *parent)
    : DatabaseFileService(parent)
    , m_mediaRoot(mediaRoot)
{
}

// A running QThread must not be destroyed, so the event loop is told to end and the destructor
// blocks until a copy in progress is done.
LocalDatabaseFileService::~LocalDatabaseFileService()
{
    m_copyThread.quit();
    m_copyThread.wait();
}

QString LocalDatabaseFileService::databaseDirectory()
{
    if (m_databaseDirectory.isEmpty()) {
        const QString path = AppPaths::filePath(QStringLiteral("database"));
        QDir().mkpath(path);
        m_databaseDirectory = QDir(path).absolutePath();
    }
    return m_databaseDirectory;
}

void LocalDatabaseFileService::setBackupStoragePath(const QString &path)
{
    m_backupStoragePath = path;
}

QString LocalDatabaseFileService::backupStoragePath(const QString &folder)
{
    // An empty path means not chosen yet: the search is repeated on each call until a drive turns
    // up, and the result then stays. With a drive "/media/usb0" and the folder "ZQBackup" it is
    // "/media/usb0/ZQBackup".
    if (m_backupStoragePath.isEmpty()) {
        const QString drive = firstRemovableDrive();
        if (!drive.isEmpty()) {
            QDir driveDir(drive);
            driveDir.mkpath(folder);
            m_backupStoragePath = QDir(driveDir.filePath(folder)).absolutePath();
        }
    }
    m_backupStoragePath = QDir::toNativeSeparators(m_backupStoragePath);
    return m_backupStoragePath;
}

QString LocalDatabaseFileService::firstRemovableDrive() const
{
    const QStringList drives =
        QDir(m_mediaRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return drives.isEmpty() ? QString() : QDir(m_mediaRoot).filePath(drives.first());
}

bool LocalDatabaseFileService::copyFile(const QString &source, const QString &target, QString &id)
{
    // An id given by the caller is kept; otherwise the time in milliseconds is written back
    // through the reference.
    if (id.isEmpty())
        id = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    if (!m_copyWorker) {
        // The worker has no parent because Qt refuses to move an object with a parent to another
        // thread; the thread's finished signal deletes it instead.
        m_copyWorker = new FileCopyWorker;
        m_copyWorker->moveToThread(&m_copyThread);
        connect(&m_copyThread, &QThread::finished, m_copyWorker, &QObject::deleteLater);
        connect(m_copyWorker, &FileCopyWorker::finished, this, &DatabaseFileService::copyFinished);
    }
    if (!m_copyThread.isRunning() && !ThreadStart::startTold(&m_copyThread, QStringLiteral("database copy")))
        return false;
    // The queued call makes the copy run in the worker's thread. True means only that it was
    // queued, not that the file was copied.
    return QMetaObject::invokeMethod(m_copyWorker, "copy", Qt::QueuedConnection, Q_ARG(QString, id),
                                     Q_ARG(QString, source), Q_ARG(QString, target));
}
