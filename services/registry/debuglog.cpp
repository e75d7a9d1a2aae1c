/*
 * Writes messages as lines to a log file and keeps that file and its folder within a size limit.
 * debugMessageOutput formats a message and hands it to append, which rotates a full file before it
 * writes. Both a rotation and the start of a new file end in pruneFolder, which deletes the oldest
 * other logs. The file name and the limits are shared by all threads under one lock, while a flag
 * per thread stops the log's own file operations from logging again.
 */
#include "debuglog.h"

#include "apppaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>

#include <cstdlib>

namespace {

const QString DebugFolderName = QStringLiteral("debug");

// Guards everything below.
QMutex s_lock;
QString s_fileName;
qint64 s_maxFileSize = DebugLog::DefaultMaxFileSize;
int s_rotatedFiles = DebugLog::DefaultRotatedFiles;

thread_local bool t_inHandler = false;

// Drops the messages of this thread while it holds the lock, so that a
// message raised meanwhile never waits for that same lock.
class LockedSection
{
public:
    // The lock is taken before the flag is read and set, because members are initialised in the
    // order of their declaration. On the way out the flag is put back first and the lock released
    // after it. The earlier value is restored, not false, so a section entered from within the
    // handler leaves the handler's flag set.
    LockedSection() : m_locker(&s_lock), m_wasInHandler(t_inHandler) { t_inHandler = true; }
    ~LockedSection() { t_inHandler = m_wasInHandler; }

private:
    QMutexLocker m_locker;
    bool m_wasInHandler;
};

QString rotatedName(const QString &fileName, int number)
{
    return fileName + QLatin1Char('.') + QString::number(number);
}

// A log file of this folder: its start time and its rotation number (0
// for a current file).
struct LogFile
{
    QString path;
    QString started;
    int rotation;
    qint64 size;

    bool isOlderThan(const LogFile &other) const
    {
        // Start times have a fixed width, so comparing them as text gives their order in time.
        // Within one start the higher number is older: ".3" sorts before ".1", and the current
        // file with 0 comes last.
        return started != other.started ? started < other.started : rotation > other.rotation;
    }
};

QList<LogFile> logFilesBeside(const QString &fileName)
{
    // The anchors demand the whole name, so a file such as "notes.txt" or one with another ending
    // is never listed and thus never pruned. Without a number the second group is empty and toInt
    // gives 0.
    static const QRegularExpression logName(QStringLiteral("\\A(\\d{8}_\\d{6})_qdebug(?:\\.(\\d+))?\\z"));
    QList<LogFile> files;
    const QFileInfoList entries = QFileInfo(fileName).absoluteDir().entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = logName.match(entry.fileName());
        if (match.hasMatch())
            files.append({entry.absoluteFilePath(), match.captured(1), match.captured(2).toInt(), entry.size()});
    }
    std::sort(files.begin(), files.end(), [](const LogFile &a, const LogFile &b) { return a.isOlderThan(b); });
    return files;
}

// Called with the lock held. Leaves room for a full current file: the
// folder then never holds more than the current file and its rotated ones
// may take.
void pruneFolder(const QString &fileName)
{
    if (s_maxFileSize < 1)
        return;
    const QString current = QFileInfo(fileName).absoluteFilePath();
    // With the defaults this is 4 MiB * 4 = 16 MiB for the other files, which leaves 4 MiB for the
    // current one. With no rotated files the room is 0 and every other log that has content goes.
    const qint64 room = s_maxFileSize * s_rotatedFiles;
    QList<LogFile> files = logFilesBeside(fileName);
    qint64 total = 0;
    for (const LogFile &file : qAsConst(files)) {
        if (file.path != current)
            total += file.size;
    }
    for (const LogFile &file : qAsConst(files)) {
        if (total <= room)
            break;
        // A file that cannot be removed still counts in the total, so the loop goes on to the next
        // oldest.
        if (file.path != current && QFile::remove(file.path))
            total -= file.size;
    }
}

// Called with the lock held.
void rotate(const QString &fileName)
{
    if (s_rotatedFiles < 1) {
        QFile::remove(fileName);
    } else {
        // QFile::rename does not overwrite, so each target name must be free first. With 4 kept
        // files, ".4" is deleted, then ".3" becomes ".4", ".2" becomes ".3", ".1" becomes ".2",
        // and the current file becomes ".1". A missing number just makes its rename fail, which
        // does no harm.
        QFile::remove(rotatedName(fileName, s_rotatedFiles));
        for (int number = s_rotatedFiles - 1; number >= 1; --number)
            QFile::rename(rotatedName(fileName, number), rotatedName(fileName, number + 1));
        QFile::rename(fileName, rotatedName(fileName, 1));
    }
    pruneFolder(fileName);
}

} // namespace

QString DebugLog::folder()
{
    return AppPaths::filePath(DebugFolderName);
}

QString DebugLog::fileName()
{
    QMutexLocker locker(&s_lock);
    return s_fileName;
}

void DebugLog::setFileName(const QString &path)
{
    QMutexLocker locker(&s_lock);
    s_fileName = path;
}

QString DebugLog::startNewFile()
{
    QDir debug(folder());
    if (!debug.exists())
        debug.mkpath(QStringLiteral("."));
    // The name is exact to the second: two calls within the same second give the same path, and
    // the log goes on in that file.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))
                         + QStringLiteral("_qdebug");
    const QString path = debug.absoluteFilePath(name);
    LockedSection locked;
    s_fileName = path;
    pruneFolder(path);
    return path;
}

void DebugLog::setLimits(qint64 maxFileSize, int rotatedFiles)
{
    QMutexLocker locker(&s_lock);
    s_maxFileSize = maxFileSize;
    s_rotatedFiles = qMax(0, rotatedFiles);
}

QString DebugLog::formatLine(QtMsgType type, const QTime &time, const QString &message)
{
    const QString stamp = time.toString(Qt::TextDate);
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug[%1]: %2").arg(stamp, message);
    case QtWarningMsg:
        return QStringLiteral("Warning[%1]: %2").arg(stamp, message);
    case QtCriticalMsg:
        return QStringLiteral("Critical[%1]: %2").arg(stamp, message);
    case QtFatalMsg:
        return QStringLiteral("Fatal[%1]: %2").arg(stamp, message);
    default:
        return QString();
    }
}

const QString DebugLog::NoFile = QStringLiteral("nodebugmode");

void DebugLog::append(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker locker(&s_lock);
    if (s_fileName.isEmpty() || s_fileName == NoFile)
        return;
    QFile file(s_fileName);
    // The size on disk is 0 for a missing file. An empty file is never rotated, so a line longer
    // than the limit is still written whole. With a limit of 100 and 90 bytes present, a line of
    // 10 bytes fits and one of 11 rotates.
    if (s_maxFileSize > 0 && file.size() > 0 && file.size() + bytes.size() > s_maxFileSize)
        rotate(s_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(bytes);
    file.close();
}

void debugMessageOutput(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (t_inHandler)
        return;
    t_inHandler = true;
    DebugLog::append(DebugLog::formatLine(type, QTime::currentTime(), message));
    t_inHandler = false;
    if (type == QtFatalMsg)
        std::abort();
}
