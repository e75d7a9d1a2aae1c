#ifndef STREAMCHANNEL_H
#define STREAMCHANNEL_H

#include "boardlinkpeer.h"
#include "scriptedchannel.h"

#include <QList>
#include <QMutex>
#include <QPair>

#include <atomic>
#include <cstring>

// A board line that hands out the bytes queued on it, as many as a read
// asks for and no more than there are, and records what is written.
class StreamChannel : public ScriptedChannel
{
public:
    void feed(const QByteArray &bytes)
    {
        QMutexLocker lock(&m_lock);
        m_stream.append(bytes);
    }
    int pending()
    {
        QMutexLocker lock(&m_lock);
        return m_stream.size();
    }
    int read(char *buf, int len) override
    {
        QMutexLocker lock(&m_lock);
        const int count = qMin(len, m_stream.size());
        std::memcpy(buf, m_stream.constData(), size_t(count));
        m_stream.remove(0, count);
        ++reads;
        return count;
    }
    int readSome(char *buf, int len) override { return read(buf, len); }
    int write(char *buf, int len) override
    {
        QMutexLocker lock(&m_lock);
        written.append(QByteArray(buf, len));
        return len;
    }

    QList<QByteArray> written;
    // Counted on the listener's thread, watched by the test's.
    std::atomic<int> reads{0};

private:
    QMutex m_lock;
    QByteArray m_stream;
};

// The server link as the board listener sees it: records every call.
class RecordingPeer : public BoardLinkPeer
{
public:
    RecordingPeer()
        : cardInfo(182, '\0')
    {
        cardInfo[1] = '\x01';
    }

    void updateEGMLIFE_Timestamp() override { ++lifeNotices; }
    void pushSendData(const QByteArray &frame) override { sentToServer.append(frame); }
    void setGPIOIn(bool on) override { gpioIn.append(on); }
    void startLogout(const QByteArray &frame) override { logouts.append(frame); }
    void changeCardInfo(const std::function<void(QByteArray &)> &change) override { change(cardInfo); }
    void updateErrorCode(quint16 code, quint16 detail) override { errors.append({code, detail}); }

    int lifeNotices = 0;
    QList<QByteArray> sentToServer;
    QList<bool> gpioIn;
    QList<QByteArray> logouts;
    QList<QPair<quint16, quint16>> errors;
    QByteArray cardInfo;
};

#endif // STREAMCHANNEL_H
