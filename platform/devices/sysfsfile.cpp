#include "sysfsfile.h"

#include "rootfolder.h"

#include <QDebug>
#include <QFile>

bool SysfsFile::write(const QString &absolutePath, qint64 value)
{
    QFile file(RootFolder::path(absolutePath));
    const QByteArray text = QByteArray::number(value) + '\n';
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush())
        return true;
    qDebug() << "cannot write" << value << "to" << file.fileName() << file.errorString();
    return false;
}
