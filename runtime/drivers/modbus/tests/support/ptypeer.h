#ifndef PTYPEER_H
#define PTYPEER_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// A scripted device on the far end of a pseudo terminal: a thread takes
// each request frame (bytes up to a quiet gap) that arrives on the pty and
// writes back what the responder returns for it, at once or one byte per
// character time, as a real line delivers it. The near end's path is what
// a serial channel opens.
class PtyPeer
{
public:
    using Responder = std::function<QByteArray(const QByteArray &request)>;

    explicit PtyPeer(Responder responder, int characterTimeUs = 0);
    ~PtyPeer();

    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString devicePath() const { return m_path; }
    // The frames received so far.
    QList<QByteArray> requests() const;

private:
    void serve();

    void send(const QByteArray &reply) const;

    Responder m_responder;
    const int m_characterTimeUs;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_lock;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

#endif // PTYPEER_H
