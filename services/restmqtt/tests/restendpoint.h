#ifndef RESTENDPOINT_H
#define RESTENDPOINT_H

#include "peerprocess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// The REST endpoint of peers/restendpoint.py (Python's standard library) on
// a free port of 127.0.0.1, and the requests it got.
class RestEndpoint
{
public:
    RestEndpoint()
        : m_process(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HMI_REST_ENDPOINT), QStringLiteral("{port}")})
    {
    }

    bool start() { return m_process.start(); }
    QString lastError() const { return m_process.lastError(); }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_process.port()).arg(QLatin1String(path));
    }

    // Each request as {"method", "path", "contentType", "body"}, in order.
    QList<QJsonObject> requests()
    {
        QList<QJsonObject> seen;
        for (const QByteArray &line : m_process.output(QProcess::StandardOutput).split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (!request.isEmpty())
                seen << request;
        }
        return seen;
    }

private:
    PeerProcess m_process;
};

#endif // RESTENDPOINT_H
