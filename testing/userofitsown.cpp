#include "userofitsown.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

QStringList asUserOfItsOwn(const QString &folder)
{
    if (geteuid() != 0)
        return {};
    // Unlikely to be anyone's, and another for each test process.
    const uint user = 3000000 + uint(getpid()) % 1000000;
    QProcess::execute(QStringLiteral("chown"), {"-R", QStringLiteral("%1:%1").arg(user), folder});
    // The test's own folders above it let the user through.
    QDir above = QFileInfo(folder).dir();
    while (above.dirName().startsWith(QLatin1String("hmi-"))) {
        const QString path = above.absolutePath();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther);
        if (!above.cdUp())
            break;
    }
    return {"setpriv", QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
            "--clear-groups", "--"};
}
