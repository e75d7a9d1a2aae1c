/*
 * Runs the panel host briefly on the project and picks the record count of one log out of what it
 * writes to standard error.
 */
#include "loggedrecords.h"

#include "watchinghost.h"

#include <QProcess>
#include <QRegularExpression>

namespace LoggedRecords {

int count(const QString &projectPath, const QString &logName, QString *error)
{
    QProcess host;
    host.setProcessEnvironment(WatchingHost::environment(projectPath));
    host.start(QStringLiteral(HMI_PANEL_HOST),
               {QStringLiteral("--project"), projectPath, QStringLiteral("--duration"), QStringLiteral("0.1")});
    if (!host.waitForFinished(60000)) {
        // The second wait collects the killed process before `host` is destroyed.
        host.kill();
        host.waitForFinished();
        *error = QStringLiteral("the host did not end to tell the log's records");
        return -1;
    }
    const QString said = QString::fromLocal8Bit(host.readAllStandardError());
    // The name is escaped, so a dot or bracket in it matches only itself.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("data log \"%1\": (\\d+) record\\(s\\)").arg(QRegularExpression::escape(logName)))
            .match(said);
    // A count from a host that crashed or failed is not taken.
    if (host.exitStatus() != QProcess::NormalExit || host.exitCode() != 0 || !match.hasMatch()) {
        *error = QStringLiteral("the host did not tell the records of \"%1\"").arg(logName);
        return -1;
    }
    return match.captured(1).toInt();
}

} // namespace LoggedRecords
