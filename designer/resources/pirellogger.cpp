#include "pirellogger.h"

#include "apppaths.h"
#include "clock.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTextStream>

namespace {

const QString LogFolderName = QStringLiteral("PIREL log");
constexpr int KeptFiles = 3;

QMutex logMutex;
// The log folders already tidied in this process.
QSet<QString> tidiedFolders;

void keepNewestFiles(const QDir &folder, int count)
{
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    for (int i = count; i < files.size(); ++i)
        QFile::remove(files.at(i).filePath());
}

// The log folder, made when missing and tidied once; the application folder
// itself when the log folder cannot be made.
QString logFolder()
{
    const QString path = AppPaths::filePath(LogFolderName);
    if (!QDir().mkpath(path))
        return AppPaths::applicationDir();
    if (!tidiedFolders.contains(path)) {
        keepNewestFiles(QDir(path), KeptFiles);
        tidiedFolders.insert(path);
    }
    return path;
}

} // namespace

void PirelLogger::log(const QString &message)
{
    QMutexLocker lock(&logMutex);
    const QDateTime now = Clock::instance()->currentDateTime();
    const QString name = QStringLiteral("log_%1.txt").arg(now.toString(QStringLiteral("yyyy-MM-dd")));
    QFile file(QDir(logFolder()).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << now.toString(QStringLiteral("HH:mm:ss")) << " | " << message << '\n';
}
