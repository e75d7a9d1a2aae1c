#include "ftptestserver.h"

#include <QFile>

FtpTestServer::FtpTestServer(const QString &user, const QString &password)
    : m_peer(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(HMI_FTP_TEST_SERVER), QStringLiteral("--port"), QStringLiteral("0"),
              QStringLiteral("--root"), m_folder.path(), QStringLiteral("--user"), user})
    , m_password(password)
{
    // The server listens on a port the system picks, and names it once it
    // listens: a port picked here beforehand could be taken meanwhile.
    m_peer.setReadyLine(QRegularExpression(QStringLiteral("starting FTP server on 127\\.0\\.0\\.1:(\\d+)")),
                        QProcess::StandardError);
}

bool FtpTestServer::start()
{
    // The server takes the password from the environment it inherits.
    qputenv("HMI_FTP_TEST_PASSWORD", m_password.toUtf8());
    const bool started = m_folder.isValid() && m_peer.start();
    qunsetenv("HMI_FTP_TEST_PASSWORD");
    return started;
}

QString FtpTestServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_peer.readyMatch().captured(1));
}

QByteArray FtpTestServer::fileContents(const QString &name) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
