#ifndef LINELISTENER_H
#define LINELISTENER_H

#include <QByteArray>
#include <QMutex>
#include <QObject>

#include <atomic>

class AbstractDeviceInterface;
class FrameFinder;
class QThread;

// The part of a driver that hears its device between polls: a loop on a
// thread of its own over the link's channel, and the one lock under which
// every frame goes out, so that the loop's answers and the poll thread's
// sends never interleave on the line.
//
// The loop ends when stop() is called, when the listener goes and when the
// channel is about to close; after that no one touches the channel until
// start() is given one again. A subclass calls stop() in its destructor,
// before its own members go.
class LineListener : public QObject
{
    Q_OBJECT

public:
    explicit LineListener(QObject *parent = nullptr);
    ~LineListener() override;

    // Runs listenOnce() over and over on `channel` in a thread named
    // `threadName`; a loop already running is stopped first. The channel's
    // reads wait the whole time-out, as the device speaks unasked. Empty
    // when the loop runs, else why its thread does not (DriverThread).
    QString start(AbstractDeviceInterface *channel, const QString &threadName);
    // Ends the loop after the pass in progress and waits for its thread.
    void stop();
    bool isRunning() const;
    // Whether the loop runs on `channel`.
    bool isListeningTo(AbstractDeviceInterface *channel) const;

    // Writes `frame` in one write after `pauseMs` (the device's rest between
    // frames), under the line's lock. True when the channel took all of it;
    // false for an empty frame or when no channel is held.
    bool writeFrame(const QByteArray &frame, int pauseMs = 0);

protected:
    // One pass of the loop, on the listener's thread.
    virtual void listenOnce() = 0;

    bool stopRequested() const { return m_stop; }
    // What the line has, waiting at most the channel's time-out for the
    // first byte; empty, after a short rest so that a line failing at once
    // does not spin the loop, when nothing came.
    QByteArray readAvailable();
    // readAvailable() into `frames`; false when nothing came.
    bool readInto(FrameFinder &frames);
    // Sleeps on the installed clock.
    static void rest(int ms);

private slots:
    void lineClosing();

private:
    void run();

    QThread *m_thread = nullptr;
    AbstractDeviceInterface *m_channel = nullptr;
    QMetaObject::Connection m_closing;
    mutable QMutex m_writeLock;
    std::atomic<bool> m_stop{false};
};

#endif // LINELISTENER_H
