#include "sysfsfile.h"

#include "machinechanges.h"
#include "rootfolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

bool writeToFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
        return true;
    qDebug() << "cannot write" << text.trimmed() << "to" << path << file.errorString();
    return false;
}

QMutex &writerMutex()
{
    static QMutex mutex;
    return mutex;
}

SysfsFile::Writer &writerSlot()
{
    static SysfsFile::Writer writer;
    return writer;
}

bool writeThroughWriter(const QString &path, const QByteArray &text)
{
    SysfsFile::Writer writer;
    {
        QMutexLocker locker(&writerMutex());
        writer = writerSlot();
    }
    return writer ? writer(path, text) : writeToFile(path, text);
}

} // namespace

bool SysfsFile::write(const QString &absolutePath, qint64 value, Notice notice)
{
    const QByteArray text = QByteArray::number(value) + '\n';
    if (MachineChanges::allowed())
        return writeThroughWriter(RootFolder::path(absolutePath), text);
    if (notice == Notice::Tell)
        MachineChanges::simulate(QStringLiteral("write %1 %2").arg(absolutePath).arg(value));
    if (RootFolder::root() == QLatin1String("/"))
        return true;
    const QString recorded = RootFolder::path(absolutePath);
    QDir().mkpath(QFileInfo(recorded).path());
    return writeThroughWriter(recorded, text);
}

void SysfsFile::setWriter(Writer writer)
{
    QMutexLocker locker(&writerMutex());
    writerSlot() = std::move(writer);
}
