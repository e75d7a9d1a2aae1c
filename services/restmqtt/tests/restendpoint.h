#ifndef RESTENDPOINT_H
#define RESTENDPOINT_H

#include "peerprocess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// The REST endpoint of peers/restendpoint.py (Python's standard library) on
// a free port of 127.0.0.1, and the requests it got; over TLS with the
// certificate and key files given.
class RestEndpoint
{
public:
    RestEndpoint(const QString &certificate = QString(), const QString &key = QString())
        : m_process(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(HMI_REST_ENDPOINT), QStringLiteral("{port}")}
                        + (certificate.isEmpty() ? QStringList() : QStringList{certificate, key}))
        , m_scheme(certificate.isEmpty() ? "http" : "https")
    {
    }

    bool start() { return m_process.start(); }
    QString lastError() const { return m_process.lastError(); }
    QString url(const char *path, const char *host = "127.0.0.1") const
    {
        return QStringLiteral("%1://%2:%3%4")
            .arg(QLatin1String(m_scheme), QLatin1String(host))
            .arg(m_process.port())
            .arg(QLatin1String(path));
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
    const char *m_scheme;
};

#endif // RESTENDPOINT_H
