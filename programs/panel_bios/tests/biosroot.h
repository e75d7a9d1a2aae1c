#ifndef BIOSROOT_H
#define BIOSROOT_H

#include "biosfolder.h"
#include "scopedrootfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A root folder of the test's own, holding an empty BIOS folder.
class BiosRoot
{
public:
    BiosRoot()
        : m_root(m_dir.path())
    {
        QDir().mkpath(BiosFolder::path());
    }

    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(BiosFolder::file(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QByteArray read(const QString &name) const
    {
        QFile file(BiosFolder::file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    ScopedRootFolder m_root;
};

#endif // BIOSROOT_H
