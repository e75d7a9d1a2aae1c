#ifndef SCRIPTEDTCPPEER_H
#define SCRIPTEDTCPPEER_H

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A TCP peer on 127.0.0.1 for driver tests, written from the frames a test
// expects: it runs in a thread of its own (the driver under test blocks the
// test's thread in its socket reads), serves one connection at a time and
// answers each request it receives as its script says: with some bytes,
// with bytes in several segments, with nothing, or by closing the
// connection.
class ScriptedTcpPeer
{
public:
    struct Reply
    {
        // Sent in order, `pauseMs` apart.
        QList<QByteArray> segments;
        int pauseMs = 0;
        // Close the connection once the segments are out.
        bool close = false;
    };
    // `index` counts the requests of the peer's life from 0.
    using Script = std::function<Reply(const QByteArray &request, int index)>;

    static Reply answer(const QByteArray &bytes) { return Reply{{bytes}, 0, false}; }
    static Reply silence() { return Reply(); }
    static Reply hangUp() { return Reply{{}, 0, true}; }
    static Reply inSegments(const QList<QByteArray> &segments, int pauseMs) { return Reply{segments, pauseMs, false}; }

    explicit ScriptedTcpPeer(Script script);
    ~ScriptedTcpPeer();

    ScriptedTcpPeer(const ScriptedTcpPeer &) = delete;
    ScriptedTcpPeer &operator=(const ScriptedTcpPeer &) = delete;

    // 0 when the peer could not listen.
    quint16 port() const { return m_port; }
    QList<QByteArray> requests() const;
    // Connections accepted so far.
    int connections() const { return m_connections; }
    // Replies whose segments have all gone out.
    int repliesSent() const { return m_repliesSent; }

private:
    void serve();
    void acceptConnection();
    void receive();
    void closeClient();

    Script m_script;
    int m_listener = -1;
    int m_client = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_repliesSent{0};
    mutable std::mutex m_lock;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

#endif // SCRIPTEDTCPPEER_H
