#ifndef HTTPCONNECTIONS_H
#define HTTPCONNECTIONS_H

#include <QHash>
#include <QObject>
#include <QString>

class QAbstractSocket;
class QUrl;

// Connections kept open between the requests to one peer (scheme, host and
// port), so that a work that asks every second neither connects nor shakes
// hands over TLS anew each time. An idle connection that the peer closes,
// that brings bytes nobody asked for, or that stays idle for IdleMs is
// closed; at most MaxIdle are kept.
class HttpConnections : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleMs = 30000;
    static constexpr int MaxIdle = 8;

    explicit HttpConnections(QObject *parent = nullptr);
    ~HttpConnections() override;

    // An open connection to the peer of `url`, now the caller's; null when
    // none is kept.
    QAbstractSocket *take(const QUrl &url);
    // Keeps an open connection whose last reply was read whole.
    void keep(const QUrl &url, QAbstractSocket *socket);

private:
    static QString peerOf(const QUrl &url);
    void close(QAbstractSocket *socket);

    QMultiHash<QString, QAbstractSocket *> m_idle;
};

#endif // HTTPCONNECTIONS_H
