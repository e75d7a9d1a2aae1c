#include "panelwordsclaim.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

#include <unistd.h>

namespace PanelWordsClaim {

namespace {

QString lockPath(const QString &key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("hmi_panel_words-%1-%2.lock").arg(getuid()).arg(QString::fromLatin1(digest)));
}

} // namespace

bool claim(const QString &key, QString *why)
{
    static QMutex mutex;
    // Held to the end of the process: the words are the process's until then.
    static QHash<QString, std::shared_ptr<QLockFile>> held;
    QMutexLocker locker(&mutex);
    if (held.contains(key))
        return true;
    auto lock = std::make_shared<QLockFile>(lockPath(key));
    // Stale only when its process is gone, however long that one runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        held.insert(key, lock);
        return true;
    }
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (lock->getLockInfo(&pid, &hostName, &application))
        *why = QStringLiteral("it belongs to the runtime of process %1 (%2) on the same root folder").arg(pid).arg(application);
    else
        *why = QStringLiteral("another runtime on the same root folder holds it (%1)").arg(lockPath(key));
    return false;
}

} // namespace PanelWordsClaim
