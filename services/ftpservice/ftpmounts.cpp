#include "ftpmounts.h"

#include "commandrunner.h"
#include "ftpfolders.h"

#include <QDebug>

namespace {

bool ran(const QString &program, const QStringList &arguments)
{
    const CommandRunner::Result result = CommandRunner::instance()->run(program, arguments);
    if (result.finished && result.exitCode == 0)
        return true;
    qDebug().noquote() << program << arguments.join(QLatin1Char(' ')) << "failed:" << result.output.trimmed();
    return false;
}

} // namespace

void FtpMounts::arrange(const QList<Mount> &wanted)
{
    QMap<QString, QString> sources;
    for (const Mount &one : wanted)
        sources.insert(one.target, one.source);
    for (const QString &target : targets()) {
        if (sources.value(target) != m_made.value(target) && takeDown(target))
            m_made.remove(target);
    }
    for (const Mount &one : wanted) {
        if (!m_made.contains(one.target) && !FtpFolders::isMountPoint(one.target))
            mount(one);
    }
}

void FtpMounts::takeDownAll()
{
    for (const QString &target : targets()) {
        if (takeDown(target))
            m_made.remove(target);
    }
}

void FtpMounts::mount(const Mount &mount)
{
    if (!mount.sourceMode.isEmpty())
        ran(QStringLiteral("chmod"), {mount.sourceMode, mount.source});
    if (ran(QStringLiteral("mount"), QStringList(mount.options) << mount.source << mount.target))
        m_made.insert(mount.target, mount.source);
}

bool FtpMounts::takeDown(const QString &target)
{
    return ran(QStringLiteral("umount"), {target});
}
