#ifndef SIMPLEFILESERVER_H
#define SIMPLEFILESERVER_H

#include <QDir>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A file server of the simple file protocol on 127.0.0.1, serving the
// files of one folder: each 64-byte request (type 1, 0, a name closed by a
// zero byte) is answered with a 64-byte head (type 2, the length, both
// 32-bit little endian) and the file's bytes; a name that is no plain file
// of the folder gets the length 0. Keeps the names asked for.
class SimpleFileServer : public QObject
{
    Q_OBJECT

public:
    explicit SimpleFileServer(const QString &folder, QObject *parent = nullptr);

    // A free port when `port` is 0; false when it cannot listen.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QStringList requests() const { return m_requests; }

signals:
    void requested(const QString &name);

private:
    void serve(QTcpSocket *peer);
    QByteArray fileOf(const QString &name) const;

    QDir m_folder;
    QTcpServer m_server;
    QStringList m_requests;
};

#endif // SIMPLEFILESERVER_H
