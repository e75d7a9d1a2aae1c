#include "ftpworkitem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cstdio>

const QString FtpWorkItem::Program = QStringLiteral("curl");

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// ftp://host[:port]/remote, or an invalid URL when the host text is more
// than a host and a port.
QUrl urlOf(const QString &host, const QString &remote)
{
    static const QString NotInAHost = QStringLiteral("/@?#\\ ");
    if (host.isEmpty() || hasControlCharacter(host)
        || std::any_of(host.begin(), host.end(), [](QChar c) { return NotInAHost.contains(c); }))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(QLatin1Char('/') + remote, QUrl::DecodedMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

// A value of curl's configuration file: quoted, with its escapes.
QString configText(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// What every transfer asks of curl: no configuration but ours (--disable
// must come first), errors told on the output, and an end to a peer that
// does not answer or stalls.
QStringList commonArguments()
{
    return {QStringLiteral("--disable"),        QStringLiteral("--silent"),     QStringLiteral("--show-error"),
            QStringLiteral("--connect-timeout"), QStringLiteral("15"),           QStringLiteral("--speed-limit"),
            QStringLiteral("1"),                 QStringLiteral("--speed-time"), QStringLiteral("60")};
}

} // namespace

FtpWorkItem::~FtpWorkItem() = default;

std::unique_ptr<FtpWorkItem> FtpWorkItem::upload(const QString &host, const QString &localPath,
                                                 const QString &remoteName, const QString &userName,
                                                 const QString &password, QString *error)
{
    QUrl url;
    std::unique_ptr<FtpWorkItem> item = prepare(host, remoteName, userName, password, url, error);
    if (!item)
        return nullptr;
    // The remote folder is made when the server lacks it.
    item->m_arguments += {QStringLiteral("--ftp-create-dirs"), QStringLiteral("--upload-file"), localPath,
                          QString::fromLatin1(url.toEncoded())};
    item->m_description = QStringLiteral("upload of %1 to %2").arg(QFileInfo(localPath).fileName(), host);
    return item;
}

std::unique_ptr<FtpWorkItem> FtpWorkItem::download(const QString &host, const QString &remoteFile,
                                                   const QString &localPath, const QString &userName,
                                                   const QString &password, QString *error)
{
    QUrl url;
    std::unique_ptr<FtpWorkItem> item = prepare(host, remoteFile, userName, password, url, error);
    if (!item)
        return nullptr;
    item->m_targetPath = QFileInfo(localPath).absoluteFilePath();
    item->m_partialPath = item->m_targetPath + QStringLiteral(".part");
    item->m_arguments += {QStringLiteral("--output"), item->m_partialPath, QString::fromLatin1(url.toEncoded())};
    item->m_description = QStringLiteral("download of %1 from %2").arg(remoteFile, host);
    return item;
}

std::unique_ptr<FtpWorkItem> FtpWorkItem::prepare(const QString &host, const QString &remote, const QString &userName,
                                                  const QString &password, QUrl &url, QString *error)
{
    url = urlOf(host, remote);
    if (!url.isValid()) {
        fail(error, QStringLiteral("\"%1\" is no FTP host").arg(host));
        return nullptr;
    }
    if (hasControlCharacter(remote)) {
        fail(error, QStringLiteral("the remote name holds a control character"));
        return nullptr;
    }
    std::unique_ptr<FtpWorkItem> item(new FtpWorkItem);
    if (!item->writeLogin(userName, password, error))
        return nullptr;
    return item;
}

bool FtpWorkItem::writeLogin(const QString &userName, const QString &password, QString *error)
{
    m_arguments = commonArguments();
    if (userName.isEmpty() && password.isEmpty())
        return true;
    if (userName.contains(QLatin1Char(':')) || hasControlCharacter(userName) || hasControlCharacter(password))
        return fail(error, QStringLiteral("the FTP user or password holds a colon or a control character"));
    // QTemporaryFile makes a file of a name nobody can guess, for its owner only.
    m_login = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("hmi-ftp-login-XXXXXX")));
    if (!m_login->open())
        return fail(error, QStringLiteral("cannot write the FTP login: %1").arg(m_login->errorString()));
    const QString user = (userName.isEmpty() ? QStringLiteral("anonymous") : userName) + QLatin1Char(':') + password;
    const QByteArray config = "user = " + configText(user).toUtf8() + '\n';
    if (m_login->write(config) != config.size() || !m_login->flush())
        return fail(error, QStringLiteral("cannot write the FTP login: %1").arg(m_login->errorString()));
    m_arguments += {QStringLiteral("--config"), m_login->fileName()};
    return true;
}

bool FtpWorkItem::complete(bool succeeded)
{
    m_login.reset();
    if (m_partialPath.isEmpty())
        return true;
    if (!succeeded)
        return !QFile::exists(m_partialPath) || QFile::remove(m_partialPath);
    // rename() replaces the target in one step.
    return ::rename(QFile::encodeName(m_partialPath).constData(), QFile::encodeName(m_targetPath).constData()) == 0;
}
