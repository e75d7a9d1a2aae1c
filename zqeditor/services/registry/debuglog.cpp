/*
 * Writes Qt's messages to a log file and rotates it by size. debugMessageOutput() turns a message
 * into a line with formatLine() and hands it to append(), which opens, writes and closes the file
 * for that one line. The file name and limits are shared by all threads. Nothing is written until
 * setFileName() or startNewFile() has given a name.
 */
#include "debuglog.h"

#include "apppaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>

namespace {

const QString DebugFolderName = QStringLiteral("debug");

// Guards everything below.
QMutex s_lock;
QString s_fileName;
qint64 s_maxFileSize = DebugLog::DefaultMaxFileSize;
int s_rotatedFiles = DebugLog::DefaultRotatedFiles;

// One flag per thread, so a thread busy logging does not silence the others.
thread_local bool t_inHandler = false;

QString rotatedName(const QString &fileName, int number)
{
    return fileName + QLatin1Char('.') + QString::number(number);
}

// Called with the lock held.
void rotate(const QString &fileName)
{
    if (s_rotatedFiles < 1) {
        QFile::remove(fileName);
        return;
    }
    QFile::remove(rotatedName(fileName, s_rotatedFiles));
    // Runs from the oldest file down, because QFile::rename() does not overwrite an existing one.
    // With three rotated files, .3 is removed, .2 becomes .3, .1 becomes .2 and the log becomes
    // .1.
    for (int number = s_rotatedFiles - 1; number >= 1; --number)
        QFile::rename(rotatedName(fileName, number), rotatedName(fileName, number + 1));
    QFile::rename(fileName, rotatedName(fileName, 1));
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
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))
                         + QStringLiteral("_qdebug");
    const QString path = debug.absoluteFilePath(name);
    // setFileName() takes the lock itself, so this method must not hold it.
    setFileName(path);
    return path;
}

void DebugLog::setLimits(qint64 maxFileSize, int rotatedFiles)
{
    QMutexLocker locker(&s_lock);
    s_maxFileSize = maxFileSize;
    // A negative count becomes 0, and rotate() then deletes the full log without keeping a copy.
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

void DebugLog::append(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker locker(&s_lock);
    if (s_fileName.isEmpty())
        return;
    QFile file(s_fileName);
    // With a limit of 1000, a file of 990 bytes and a line of 20 rotate first, as 1010 is too
    // much. A limit of 0 or less turns rotation off, and an empty file takes even a line above the
    // limit.
    if (s_maxFileSize > 0 && file.size() > 0 && file.size() + bytes.size() > s_maxFileSize)
        rotate(s_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(bytes);
    file.close();
}

void debugMessageOutput(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // A message raised while this thread is inside append() is dropped; it would otherwise wait
    // forever for the lock the thread already holds.
    if (t_inHandler)
        return;
    t_inHandler = true;
    DebugLog::append(DebugLog::formatLine(type, QTime::currentTime(), message));
    t_inHandler = false;
    if (type == QtFatalMsg)
        std::abort();
}
