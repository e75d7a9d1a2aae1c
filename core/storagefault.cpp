#include "storagefault.h"

#include "kmessagecenter.h"
#include "storagesync.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <cerrno>

#include <sys/statvfs.h>

StorageFault::StorageFault(const QString &title, const QString &owner, const QString &items, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_owner(owner)
    , m_items(items)
{
}

StorageFault::~StorageFault()
{
    if (m_active)
        qWarning().noquote() << m_owner << "ends while" << m_storage << "is" << describe(m_cause) << "and"
                             << m_leftOut << m_items << "could not be stored";
}

void StorageFault::setOwner(const QString &owner)
{
    QMutexLocker locker(&m_mutex);
    m_owner = owner;
}

void StorageFault::failed(const QString &storage, Cause cause, int leftOut, const QString &detail)
{
    QMutexLocker locker(&m_mutex);
    m_leftOut += qMax(0, leftOut);
    if (m_active && storage == m_storage && cause == m_cause)
        return;
    // A new fault; what an earlier one left out is still part of the count.
    m_active = true;
    m_storage = storage;
    m_cause = cause;
    const QString why = detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail);
    post(tr("%1: cannot write to %2, which is %3%4").arg(m_owner, storage, describe(cause), why));
}

void StorageFault::failed(const QString &storage, const QString &path, int error, int leftOut, const QString &detail)
{
    failed(storage, causeOf(path, error), leftOut, detail);
}

void StorageFault::leftOut(int items)
{
    QMutexLocker locker(&m_mutex);
    if (m_active)
        m_leftOut += qMax(0, items);
}

void StorageFault::resumed(const QString &note)
{
    QMutexLocker locker(&m_mutex);
    if (!m_active)
        return;
    m_active = false;
    const QString what = !note.isEmpty()
        ? note
        : tr("%n %1 could not be stored while it was %2", nullptr, m_leftOut).arg(m_items, describe(m_cause));
    post(tr("%1: writing to %2 again; %3").arg(m_owner, m_storage, what));
    m_leftOut = 0;
}

bool StorageFault::isActive() const
{
    QMutexLocker locker(&m_mutex);
    return m_active;
}

StorageFault::Cause StorageFault::cause() const
{
    QMutexLocker locker(&m_mutex);
    return m_cause;
}

int StorageFault::leftOutCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_leftOut;
}

QString StorageFault::lastText() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastText;
}

// The caller holds the lock. A message from another thread goes to the
// application's thread queued, and so does every one after it until it is
// posted: the entry ends with the newest text, whichever thread told it.
void StorageFault::post(const QString &text)
{
    m_lastText = text;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || (QThread::currentThread() == app->thread() && *m_queued == 0)) {
        // Without a message center the text goes to the debug output.
        KHost::postMessage(this, m_title, text);
        return;
    }
    ++*m_queued;
    // The owner is only a key: the queued post never touches this object.
    const QObject *owner = this;
    QMetaObject::invokeMethod(
        app,
        [owner, title = m_title, text, queued = m_queued] {
            KHost::postMessage(owner, title, text);
            --*queued;
        },
        Qt::QueuedConnection);
}

StorageFault::Cause StorageFault::causeOf(const QString &path, int error)
{
    switch (error) {
    case ENOSPC:
        return isOutOfInodes(path) ? NoInodes : Full;
    case EDQUOT:
    case EFBIG:
        return Full;
    case EROFS:
        return ReadOnly;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return Missing;
    default:
        break;
    }
    // The nearest folder that is there: a storage that went takes its mount
    // folder's contents with it.
    const QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    struct statvfs figures = {};
    if (!QDir(folder).exists() || ::statvfs(QFile::encodeName(folder).constData(), &figures) != 0)
        return Missing;
    if (figures.f_flag & ST_RDONLY)
        return ReadOnly;
    if (figures.f_bavail == 0 || figures.f_bfree == 0)
        return Full;
    if (hasNoInodeLeft(figures))
        return NoInodes;
    return WriteError;
}

QString StorageFault::describe(Cause cause)
{
    switch (cause) {
    case Full:
        return tr("full");
    case ReadOnly:
        return tr("read-only");
    case Missing:
        return tr("missing");
    case NoInodes:
        return tr("full: no inodes left");
    case WriteError:
        break;
    }
    return tr("refusing writes");
}
