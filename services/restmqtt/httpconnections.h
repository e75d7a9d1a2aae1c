#ifndef HTTPCONNECTIONS_H
#define HTTPCONNECTIONS_H

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

class QAbstractSocket;
class QUrl;

// The connections to each peer (scheme, host and port): at most MaxPerPeer
// exchanges with one peer run at a time, the others wait their turn, so
// that the replies held at once stay few whatever the works ask; and
// connections are kept open between the requests, so that a work that asks
// every second neither connects nor shakes hands over TLS anew each time.
// An idle connection that the peer closes, that brings bytes nobody asked
// for, or that stays idle for IdleMs is closed; at most MaxIdle are kept.
class HttpConnections : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdleMs = 30000;
    static constexpr int MaxIdle = 8;
    static constexpr int MaxPerPeer = 6;

    explicit HttpConnections(QObject *parent = nullptr);
    ~HttpConnections() override;

    // Calls `begin` of `exchange` at once while fewer than MaxPerPeer run
    // with the peer of `url`, else once one of them has ended; never for an
    // exchange gone meanwhile. `begin` says whether the exchange began (it
    // may have ended waiting).
    void whenFree(const QUrl &url, QObject *exchange, const std::function<bool()> &begin);
    // An exchange begun through whenFree has ended.
    void ended(const QUrl &url);
    // An open connection to the peer of `url`, now the caller's; null when
    // none is kept.
    QAbstractSocket *take(const QUrl &url);
    // Keeps an open connection whose last reply was read whole.
    void keep(const QUrl &url, QAbstractSocket *socket);

private:
    static QString peerOf(const QUrl &url);
    void close(QAbstractSocket *socket);

    struct Waiting
    {
        QPointer<QObject> exchange;
        std::function<bool()> begin;
    };

    QMultiHash<QString, QAbstractSocket *> m_idle;
    QHash<QString, int> m_running;
    QHash<QString, QQueue<Waiting>> m_waiting;
};

#endif // HTTPCONNECTIONS_H
