/*
 * Collects descriptor targets either from this process's own links or from the listing a child
 * makes of its own, both as sets of the same text so that they can be compared.
 */
#include "inheriteddescriptors.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <climits>
#include <unistd.h>

QSet<QString> openDescriptorTargets()
{
    QSet<QString> targets;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // Read as the link says: a socket's target is no path.
        char target[PATH_MAX];
        // The descriptor that read the folder is closed by now, so its link fails to resolve and
        // is left out.
        const ssize_t size = ::readlink(QFile::encodeName(folder.filePath(name)).constData(), target, sizeof target);
        if (size > 0)
            targets.insert(QString::fromLocal8Bit(target, int(size)));
    }
    return targets;
}

QSet<QString> descriptorTargetsOfAChild()
{
    QProcess child;
    child.start(QStringLiteral("/bin/ls"), {QStringLiteral("-l"), QStringLiteral("/proc/self/fd")});
    if (!child.waitForFinished(10000))
        return {};
    return listedDescriptorTargets(child.readAllStandardOutput());
}

QSet<QString> listedDescriptorTargets(const QByteArray &listing)
{
    QSet<QString> targets;
    const QString arrow = QStringLiteral(" -> ");
    for (const QString &line : QString::fromLocal8Bit(listing).split(QLatin1Char('\n'))) {
        // A line ending in "3 -> socket:[4711]" gives "socket:[4711]"; the "total" line has no
        // arrow and is skipped.
        const int at = line.indexOf(arrow);
        if (at >= 0)
            targets.insert(line.mid(at + arrow.size()));
    }
    return targets;
}
