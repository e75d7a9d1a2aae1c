#include "userofitsown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {

void changeOwner(const QString &folder, uint user, uint group)
{
    QProcess::execute(QStringLiteral("chown"), {"-R", QStringLiteral("%1:%2").arg(user).arg(group), folder});
}

} // namespace

UserOfItsOwn::UserOfItsOwn(const QString &folder)
{
    if (geteuid() != 0)
        return;
    m_folder = folder;
    const QFileInfo info(folder);
    m_owner = info.ownerId();
    m_group = info.groupId();
    // Unlikely to be anyone's, and another for each test process.
    const uint user = 3000000 + uint(getpid()) % 1000000;
    changeOwner(folder, user, user);
    // The test's own folders above it let the user through.
    QDir above = info.dir();
    while (above.dirName().startsWith(QLatin1String("hmi-"))) {
        const QString path = above.absolutePath();
        const QFileDevice::Permissions before = QFile::permissions(path);
        m_opened.append({path, before});
        QFile::setPermissions(path, before | QFileDevice::ExeOther);
        if (!above.cdUp())
            break;
    }
    m_command = QStringList{"setpriv", QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
                            "--clear-groups", "--"};
}

UserOfItsOwn::~UserOfItsOwn()
{
    if (m_folder.isEmpty())
        return;
    for (const OpenedFolder &opened : qAsConst(m_opened))
        QFile::setPermissions(opened.path, opened.before);
    changeOwner(m_folder, m_owner, m_group);
}
