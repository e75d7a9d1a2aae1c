/*
 * Makes symbolic links in a temporary folder and remembers each one made, so that removeAll() can
 * delete them.
 */
#include "ptylinks.h"

#include <QFile>

QString PtyLinks::link(const QString &pty, const QString &name)
{
    const QString path = m_folder.filePath(name);
    if (pty.isEmpty() || !m_folder.isValid() || !QFile::link(pty, path))
        return QString();
    m_links << path;
    return path;
}

QStringList PtyLinks::links(const QStringList &ptys, const QString &prefix)
{
    QStringList paths;
    // The count so far numbers the link: pty0, pty1. A failed link adds an empty entry, keeping
    // positions aligned.
    for (const QString &pty : ptys)
        paths << link(pty, prefix + QString::number(paths.size()));
    return paths;
}

void PtyLinks::removeAll()
{
    for (const QString &path : qAsConst(m_links))
        QFile::remove(path);
    m_links.clear();
}
