#ifndef LATELINECHANNEL_H
#define LATELINECHANNEL_H

#include "testchannel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include <functional>

// A serial line to a device that answers every request `lateMs` after it
// came, each reply held behind the one before (as a device working its
// requests one by one), on the test's clock: reads, quiet waits and
// silences wait as a serial channel's do, and a read takes whatever came
// by the time it looks, its time-out past or not. The driver's process can
// be stopped after a request: its next read looks only that much later.
class LateLineChannel : public TestChannel
{
public:
    using Device = std::function<QByteArray(const QByteArray &request)>;

    LateLineChannel(Device device, int lateMs, int timeoutMs);

    // After the `request`-th request (from 1) the process stops for `ms`.
    void stopAfterRequest(int request, int ms) { m_stops.insert(request, ms); }
    int requests() const { return m_replies.size(); }
    // Which request the reply read last answered (from 1), 0 before any.
    int lastReplyRead() const { return m_lastReplyRead; }

    int read(char *buf, int len) override;
    int readSome(char *buf, int len) override { return read(buf, len); }
    int write(char *buf, int len) override;
    bool configure(IoCtlCode code, QVariant value) override;
    int getTimeout() override { return m_timeoutMs; }
    int getStationId() override { return 1; }

private:
    struct Reply
    {
        qint64 dueMs;
        QByteArray bytes;
    };
    // The first reply not yet read or dropped, if it came by now.
    int cameIndex() const;
    // Waits until a reply comes or `untilMs` passes: whether one came.
    bool awaitReply(qint64 untilMs) const;
    void dropWhatCame();

    Device m_device;
    int m_lateMs;
    int m_timeoutMs;
    QElapsedTimer m_clock;
    QList<Reply> m_replies;
    int m_next = 0;
    int m_lastReplyRead = 0;
    qint64 m_readDeadlineMs = 0;
    QHash<int, int> m_stops;
};

#endif // LATELINECHANNEL_H
