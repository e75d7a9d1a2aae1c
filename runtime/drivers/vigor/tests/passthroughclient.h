#ifndef PASSTHROUGHCLIENT_H
#define PASSTHROUGHCLIENT_H

#include "peerprocess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// What socat, as a VS programming tool on `transport` ("TCP" or "UDP") to
// 127.0.0.1:`port`, gets back within a second for `request`; its files go
// to `folder`. It sends from `source` when one is given.
inline QByteArray passThroughExchange(const QString &folder, const char *transport, quint16 port,
                                      const QByteArray &request, const QString &source = QString())
{
    const QDir dir(folder);
    const QString requestFile = dir.filePath(QStringLiteral("passthrough-request.bin"));
    const QString replyFile = dir.filePath(QStringLiteral("passthrough-reply.bin"));
    QFile::remove(replyFile);
    QFile out(requestFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(request) != request.size())
        return QByteArray();
    out.close();
    PeerProcess::outputOf(QStringLiteral("socat"),
                          {QStringLiteral("-t"), QStringLiteral("1"),
                           QStringLiteral("OPEN:%1,rdonly!!CREATE:%2").arg(requestFile, replyFile),
                           QStringLiteral("%1:127.0.0.1:%2,shut-none%3")
                               .arg(QLatin1String(transport))
                               .arg(port)
                               .arg(source.isEmpty() ? QString() : QStringLiteral(",bind=") + source)});
    QFile reply(replyFile);
    return reply.open(QIODevice::ReadOnly) ? reply.readAll() : QByteArray();
}

#endif // PASSTHROUGHCLIENT_H
