#ifndef SIMULATEDLINE_H
#define SIMULATEDLINE_H

#include "mstpline.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <functional>

// An MS/TP line whose clock only the node's waits move: a read or a wait
// jumps to the arrival of the next octets or to its time-out, whichever
// comes first, so a node's timing is exact and takes no real time. Octets
// arrive at the times the test scripts; a responder sees every frame the
// node writes and may script the answer. Time stops at the horizon: a wait
// that would pass it blocks until release(), and from then on reads find
// nothing and writes are ignored.
class SimulatedLine : public BACnet::MstpLine
{
public:
    struct Written
    {
        qint64 at;
        QByteArray octets;
    };
    using Responder = std::function<void(SimulatedLine &line, const QByteArray &frame)>;

    explicit SimulatedLine(qint64 horizon) : m_horizon(horizon) {}
    ~SimulatedLine() override { release(); }

    // Octets that arrive at `at` ms (chunks with the same time arrive in order).
    void deliverAt(qint64 at, const QByteArray &octets);
    // Octets that arrive `delay` ms from now.
    void deliverIn(qint64 delay, const QByteArray &octets);
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void setOpenResult(bool result) { m_openResult = result; }

    qint64 now() const;
    QList<Written> written() const;
    // Octets delivered and not yet read.
    int unread() const;
    // Waits (in real time, bounded) until the node's clock stands at the horizon.
    bool waitForHorizon(int realMs = 10000);
    void release();

    bool Open() override { return m_openResult; }
    int Read(unsigned char *buffer, int offset, int count, int timeout) override;
    void Write(const unsigned char *buffer, int offset, int count) override;
    bool Wait(BACnet::ManualResetEvent &event, unsigned long milliseconds) override;

private:
    struct Arrival
    {
        qint64 at;
        QByteArray octets;
    };
    // Moves the clock to `until`, or blocks at the horizon; false once released.
    bool advanceTo(qint64 until);
    qint64 nextArrival() const;

    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    const qint64 m_horizon;
    qint64 m_now = 0;
    bool m_atHorizon = false;
    bool m_released = false;
    bool m_openResult = true;
    QList<Arrival> m_arrivals;
    QList<Written> m_written;
    Responder m_responder;
};

#endif // SIMULATEDLINE_H
