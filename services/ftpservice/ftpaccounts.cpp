#include "ftpaccounts.h"

#include "apppaths.h"
#include "kglobalpath.h"
#include "privatejsonfile.h"
#include "securitytables.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool fitsOnALine(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

namespace FtpAccounts {

QString passwordsFilePath()
{
    return QDir(AppPaths::filePath(COMPILE_PATH)).filePath(FTP_ACCOUNTS_FILE);
}

bool read(QSqlDatabase database, const QString &group, QMap<QString, QString> &accounts, QString *error)
{
    accounts.clear();
    if (group.isEmpty())
        return true;
    QJsonObject passwords;
    if (!PrivateJsonFile::read(passwordsFilePath(), passwords, error))
        return false;
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT userid, groupname FROM %1").arg(SecurityTables::UsersTable)))
        return fail(error, QStringLiteral("query failed: %1").arg(query.lastError().text()));
    while (query.next()) {
        const QString user = query.value(0).toString();
        if (!query.value(1).toString().split(QLatin1Char('/')).contains(group))
            continue;
        const QJsonValue password = passwords.value(user);
        if (!password.isString()) {
            qDebug() << "no FTP password for" << user;
            continue;
        }
        accounts.insert(user, password.toString());
    }
    return true;
}

QString serverFilePath()
{
    return QDir(AppPaths::filePath(QStringLiteral("ftpd"))).filePath(QStringLiteral("security"));
}

bool writeServerFile(const QMap<QString, QString> &accounts, QString *error)
{
    const QString folder = QFileInfo(serverFilePath()).path();
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return fail(error, QStringLiteral("cannot make the private folder %1").arg(folder));
    QSaveFile file(serverFilePath());
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly))
        return fail(error, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    for (auto it = accounts.constBegin(); it != accounts.constEnd(); ++it) {
        if (it.key().contains(QLatin1Char(' ')) || !fitsOnALine(it.key()) || !fitsOnALine(it.value())) {
            qDebug() << "FTP account left out: its id or password does not fit on a line";
            continue;
        }
        file.write(it.key().toLatin1() + ' ' + it.value().toLatin1() + '\n');
    }
    return file.commit() || fail(error, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace FtpAccounts
