#ifndef THREADEDTESTLINE_H
#define THREADEDTESTLINE_H

#include "testchannel.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstring>
#include <functional>

// A serial line for tests of drivers with a listening thread of their own,
// read by that thread and written by it and the test's thread at once. The
// test hands it what the peer sends (`arrive`), or a responder answers each
// written frame; a read takes bytes until it has `len` or the line stays
// quiet QuietMs, readSome() what is there once anything is. Every write is kept whole with the time it began, and the
// line counts writes that overlapped another.
class ThreadedTestLine : public TestChannel
{
public:
    using Responder = std::function<QByteArray(const QByteArray &frame)>;
    static constexpr int QuietMs = 60;

    ThreadedTestLine() { m_clock.start(); }

    void arrive(const QByteArray &bytes)
    {
        QMutexLocker locker(&m_mutex);
        pend(bytes);
        m_arrived.wakeAll();
    }
    // Each piece as the peer sends it, `pauseMs` after the one before (and
    // after the last).
    void arriveInPieces(const QList<QByteArray> &pieces, int pauseMs)
    {
        for (const QByteArray &piece : pieces) {
            arrive(piece);
            QThread::msleep(ulong(pauseMs));
        }
    }
    // Each piece once the reader has taken every byte before it: a block
    // split across reads with no pause between them, however busy the
    // machine.
    void arriveReadByRead(const QList<QByteArray> &pieces)
    {
        QMutexLocker locker(&m_mutex);
        m_queuedPieces += pieces;
        if (m_pending.isEmpty() && !m_queuedPieces.isEmpty())
            pend(m_queuedPieces.takeFirst());
        m_arrived.wakeAll();
    }
    void setResponder(Responder responder)
    {
        QMutexLocker locker(&m_mutex);
        m_responder = std::move(responder);
    }
    // The line takes only this many bytes of each write (-1: all).
    void takeOnly(int bytes)
    {
        QMutexLocker locker(&m_mutex);
        m_takes = bytes;
    }
    // Each write lasts this long, so that overlapping ones would be seen.
    void setWriteTimeMs(int ms) { m_writeTimeMs = ms; }

    int pending()
    {
        QMutexLocker locker(&m_mutex);
        return m_pending.size();
    }
    QList<QByteArray> written()
    {
        QMutexLocker locker(&m_mutex);
        return m_written;
    }
    QList<qint64> writeTimes()
    {
        QMutexLocker locker(&m_mutex);
        return m_writeTimes;
    }
    void clearWritten()
    {
        QMutexLocker locker(&m_mutex);
        m_written.clear();
        m_writeTimes.clear();
    }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    int overlappedWrites() const { return m_overlaps; }
    int flushes() const { return m_flushes; }

    int read(char *buf, int len) override
    {
        QMutexLocker locker(&m_mutex);
        while (m_pending.size() < len) {
            const int had = m_pending.size();
            if (!m_arrived.wait(&m_mutex, QuietMs) && m_pending.size() == had)
                break;
        }
        return take(buf, len);
    }
    // What is there, once at least a byte is or the line stayed quiet
    // QuietMs.
    int readSome(char *buf, int len) override
    {
        QMutexLocker locker(&m_mutex);
        if (m_pending.isEmpty())
            m_arrived.wait(&m_mutex, QuietMs);
        return take(buf, len);
    }
    int write(char *buf, int len) override
    {
        if (m_writing.fetchAndAddOrdered(1) > 0)
            m_overlaps.fetchAndAddOrdered(1);
        const qint64 began = m_clock.elapsed();
        if (m_writeTimeMs > 0)
            QThread::msleep(ulong(int(m_writeTimeMs)));
        QMutexLocker locker(&m_mutex);
        const int taken = m_takes < 0 ? len : qMin(len, m_takes);
        const QByteArray frame(buf, taken);
        m_written.append(frame);
        m_writeTimes.append(began);
        if (m_responder) {
            pend(m_responder(frame));
            m_arrived.wakeAll();
        }
        m_writing.fetchAndAddOrdered(-1);
        return taken;
    }
    bool configure(IoCtlCode code, QVariant) override
    {
        if (code == IOCTL_FLUSH)
            m_flushes.fetchAndAddOrdered(1);
        return true;
    }
    int getTimeout() override { return QuietMs; }

private:
    // Copied, never shared with the caller's array: take() would drop that
    // reference inside QtCore, where ThreadSanitizer does not see it, before
    // the caller frees the array on its own thread.
    void pend(const QByteArray &bytes) { m_pending.append(bytes.constData(), bytes.size()); }
    int take(char *buf, int len)
    {
        const int count = qMin(len, int(m_pending.size()));
        std::memcpy(buf, m_pending.constData(), size_t(count));
        m_pending.remove(0, count);
        if (m_pending.isEmpty() && !m_queuedPieces.isEmpty())
            pend(m_queuedPieces.takeFirst());
        return count;
    }

    QMutex m_mutex;
    QWaitCondition m_arrived;
    QByteArray m_pending;
    QList<QByteArray> m_queuedPieces;
    QList<QByteArray> m_written;
    QList<qint64> m_writeTimes;
    QElapsedTimer m_clock;
    Responder m_responder;
    int m_takes = -1;
    QAtomicInt m_writeTimeMs;
    QAtomicInt m_writing;
    QAtomicInt m_overlaps;
    QAtomicInt m_flushes;
};

#endif // THREADEDTESTLINE_H
