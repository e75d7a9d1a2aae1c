#ifndef FTPTESTSERVER_H
#define FTPTESTSERVER_H

#include "peerprocess.h"

#include <QString>
#include <QTemporaryDir>

// A real FTP server (Debian's python3-pyftpdlib) on 127.0.0.1, on a port the
// system picks when it starts: one user, who may read and write the
// server's folder, a temporary folder of its own.
class FtpTestServer
{
public:
    FtpTestServer(const QString &user, const QString &password);

    bool start();
    void stop() { m_peer.stop(); }
    QString lastError() const { return m_peer.lastError(); }

    // "127.0.0.1:<port>", as an FTP host setting names it.
    QString host() const;
    // A path in the server's folder.
    QString filePath(const QString &name) const { return m_folder.filePath(name); }
    // What the server holds in the file; empty when it has no such file.
    QByteArray fileContents(const QString &name) const;

private:
    QTemporaryDir m_folder;
    PeerProcess m_peer;
    QString m_password;
};

#endif // FTPTESTSERVER_H
