#ifndef LOOPBACKTARGET_H
#define LOOPBACKTARGET_H

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// An EtherNet/IP target on 127.0.0.1 for the TCP hook's tests, in a thread
// of its own: it cuts what it receives into encapsulation frames (header
// and the length it announces) and answers each as its script says: late,
// in segments some time apart, not at all, or by hanging up. Serves one
// connection at a time.
class LoopbackTarget
{
public:
    struct Reply
    {
        QList<QByteArray> segments;
        int delayMs = 0; // before the first segment
        int pauseMs = 0; // between segments
        bool close = false;
    };
    // `index` counts the frames of the target's life from 0.
    using Script = std::function<Reply(const QByteArray &frame, int index)>;

    static Reply answer(const QByteArray &bytes) { return Reply{{bytes}, 0, 0, false}; }
    static Reply silence() { return Reply(); }

    explicit LoopbackTarget(Script script);
    ~LoopbackTarget();

    LoopbackTarget(const LoopbackTarget &) = delete;
    LoopbackTarget &operator=(const LoopbackTarget &) = delete;

    quint16 port() const { return m_port; }
    QList<QByteArray> frames() const;
    // Replies whose last segment has gone out.
    int repliesSent() const { return m_repliesSent; }
    int connections() const { return m_connections; }

private:
    void serve();
    void receive();
    void answerFrames();
    void closeClient();

    Script m_script;
    int m_listener = -1;
    int m_client = -1;
    quint16 m_port = 0;
    QByteArray m_pending;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_repliesSent{0};
    mutable std::mutex m_lock;
    QList<QByteArray> m_frames;
    std::thread m_thread;
};

// A listener on 127.0.0.1 whose accept queue is full: connection attempts
// to it go unanswered, as to a host that is off.
class SilentHost
{
public:
    SilentHost();
    ~SilentHost();

    SilentHost(const SilentHost &) = delete;
    SilentHost &operator=(const SilentHost &) = delete;

    quint16 port() const { return m_port; }
    bool isSilent() const { return m_silent; }

private:
    int m_listener = -1;
    QList<int> m_queued;
    quint16 m_port = 0;
    bool m_silent = false;
};

// A port of 127.0.0.1 nobody listens on.
quint16 closedLoopbackPort();

#endif // LOOPBACKTARGET_H
