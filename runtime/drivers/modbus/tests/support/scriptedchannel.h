#ifndef SCRIPTEDCHANNEL_H
#define SCRIPTEDCHANNEL_H

#include "testchannel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>

#include <atomic>
#include <functional>

// A device channel for driver tests: records every frame a driver sends
// (with the time since the channel was made) and answers each one with the
// bytes its responder returns (none: a silent line). Reads hand out what
// is pending, as a serial read that stops when the line goes quiet.
class ScriptedChannel : public TestChannel
{
public:
    using Responder = std::function<QByteArray(const QByteArray &request)>;

    ScriptedChannel();

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Answers each request with the next of `replies`, the last one again
    // once they run out (none: a silent line); `answered()` counts them.
    void answerInTurn(const QList<QByteArray> &replies);
    int answered() const { return m_answered; }
    void setStation(int station) { m_station = station; }
    void setRetryTimes(int retries) { m_retries = retries; }
    void setDelay(int milliseconds) { m_delay = milliseconds; }

    QList<QByteArray> sent;
    QList<qint64> sentAtMs;
    // Flushes of what waits, and of them the waits for a quiet line (which
    // drop what waits as well).
    int flushes = 0;
    int quietFlushes = 0;
    // Waits for silence after an answer (the late-reply guard's confirmation).
    int silences = 0;
    // Whether what waits unread breaks a silence, as on a serial line; off,
    // every silence holds.
    bool unreadBreaksSilence = false;

    int read(char *buf, int len) override;
    int write(char *buf, int len) override;
    bool configure(IoCtlCode code, QVariant value) override;
    int getRetryTimes() override { return m_retries; }
    int getStationId() override { return m_station; }
    int getDelay() override { return m_delay; }

private:
    Responder m_responder;
    QByteArray m_pending;
    QElapsedTimer m_clock;
    // Changed by a test while a driver's thread of its own may ask for it.
    std::atomic<int> m_station{1};
    int m_retries = 0;
    int m_delay = 0;
    int m_answered = 0;
};

// A scripted channel that takes at most `taken` bytes of each write.
class ShortChannel : public ScriptedChannel
{
public:
    explicit ShortChannel(int taken)
        : m_taken(taken)
    {
    }
    int write(char *buf, int len) override { return qMin(ScriptedChannel::write(buf, len), m_taken); }

private:
    int m_taken;
};

#endif // SCRIPTEDCHANNEL_H
