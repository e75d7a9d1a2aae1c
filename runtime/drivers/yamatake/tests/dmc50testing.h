#ifndef DMC50TESTING_H
#define DMC50TESTING_H

#include "clock.h"
#include "fixtureproject.h"
#include "yamataketesting.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <thread>

// A clock that runs `factor` times faster than the machine's: the threads
// of a test sleep and time out in its milliseconds, so that long periods
// pass quickly while every thread still sees one time. Installs itself
// while it lives.
class ScaledClock : public Clock
{
public:
    explicit ScaledClock(int factor)
        : m_factor(factor)
        , m_previous(Clock::instance())
    {
        m_elapsed.start();
        Clock::setInstance(this);
    }
    ~ScaledClock() override { Clock::setInstance(m_previous == this ? nullptr : m_previous); }

    qint64 monotonicMs() const override { return 1000000 + m_elapsed.nsecsElapsed() * m_factor / 1000000; }
    qint64 wallMs() const override { return 1700000000000LL + monotonicMs(); }
    void sleepMs(int ms) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(qMax<qint64>(1, qint64(ms) * 1000 / m_factor)));
    }

private:
    const qint64 m_factor;
    Clock *m_previous;
    QElapsedTimer m_elapsed;
};

// DMC50 controllers as a test plays them behind a scripted channel: the
// registers of each station, RN and WN requests answered from them, every
// request kept with the controller's time it came at, and the ways a line
// misbehaves. Requests arrive in the driver's polling thread; everything
// here is locked.
class FakeDmc50
{
public:
    enum class Fault { None, Silent, BadChecksum, EndCode05, OtherStation, TooFewValues, Short };

    struct Request
    {
        quint8 station;
        QByteArray command; // "RN" or "WN"
        QList<quint32> fields; // addresses, or address and value pairs
        qint64 atMs;
    };

    QByteArray answer(const QByteArray &frame)
    {
        QMutexLocker lock(&m_mutex);
        Request request;
        if (!parse(frame, request))
            return QByteArray();
        m_requests.append(request);
        if (m_holdFirst) {
            m_holdFirst = false;
            lock.unlock();
            m_held.release();
            m_release.acquire();
            lock.relock();
        }
        if (takeSilence(request) || namesUnanswered(request))
            return QByteArray();
        switch (m_fault) {
        case Fault::Silent:
            return QByteArray();
        case Fault::Short:
            return QByteArray("\x02" "0100X00\x03" "00\r", 12);
        default:
            break;
        }
        QByteArray data;
        if (request.command == "RN") {
            for (int i = 0; i < request.fields.size(); ++i) {
                if (m_fault == Fault::TooFewValues && i == request.fields.size() - 1)
                    break;
                data += hex8(m_registers.value(request.station).value(request.fields.at(i)));
            }
        } else {
            for (int i = 0; i + 1 < request.fields.size(); i += 2)
                m_registers[request.station][request.fields.at(i)] = request.fields.at(i + 1);
        }
        const QByteArray station = m_fault == Fault::OtherStation ? hex2(quint8(request.station + 1))
                                                                  : hex2(request.station);
        const QByteArray endCode = m_fault == Fault::EndCode05 ? "05" : "00";
        QByteArray reply = cplFrame(station + "00X" + endCode + (endCode == "00" ? data : QByteArray()));
        if (m_fault == Fault::BadChecksum)
            reply[reply.size() - 3] = reply.at(reply.size() - 3) == '0' ? '1' : '0';
        return reply;
    }

    void set(quint8 station, quint32 address, quint32 value)
    {
        QMutexLocker lock(&m_mutex);
        m_registers[station][address] = value;
    }
    quint32 value(quint8 station, quint32 address) const
    {
        QMutexLocker lock(&m_mutex);
        return m_registers.value(station).value(address);
    }
    void setFault(Fault fault)
    {
        QMutexLocker lock(&m_mutex);
        m_fault = fault;
    }
    // The next `count` requests to `station` (of `command` when given) get
    // no answer; -1: all of them, until silence is set again.
    void setSilence(quint8 station, int count, const QByteArray &command = QByteArray())
    {
        QMutexLocker lock(&m_mutex);
        m_silences.insert(station, {command, count});
    }
    // Every RN naming `address` of `station` gets no answer.
    void leaveUnanswered(quint8 station, quint32 address)
    {
        QMutexLocker lock(&m_mutex);
        m_unanswered[station].insert(address);
    }
    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        QMutexLocker lock(&m_mutex);
        m_requests.clear();
    }
    // The next request is held unanswered until release(); waitHeld()
    // returns once it arrived.
    void holdNext()
    {
        QMutexLocker lock(&m_mutex);
        m_holdFirst = true;
    }
    bool waitHeld(int ms = 5000) { return m_held.tryAcquire(1, ms); }
    void release() { m_release.release(); }

    static QByteArray hex8(quint32 value) { return QByteArray::number(value, 16).toUpper().rightJustified(8, '0'); }
    static QByteArray hex2(quint8 value) { return QByteArray::number(value, 16).toUpper().rightJustified(2, '0'); }

private:
    // STX, station, "00X", "RN00LL" or "WN00LL", 8-digit fields, ETX,
    // checksum, CR LF.
    bool parse(const QByteArray &frame, Request &request) const
    {
        if (frame.size() < 19 || frame.at(0) != '\x02' || !frame.endsWith("\r\n") || cplFrame(frame.mid(1, frame.size() - 6)) != frame)
            return false;
        const QByteArray text = frame.mid(1, frame.size() - 6);
        bool ok = false;
        request.station = quint8(text.left(2).toUInt(&ok, 16));
        request.command = text.mid(5, 2);
        if (!ok || text.mid(2, 3) != "00X" || text.mid(7, 4) != "00LL" || (text.size() - 11) % 8 != 0)
            return false;
        for (int at = 11; at < text.size(); at += 8)
            request.fields.append(text.mid(at, 8).toUInt(&ok, 16));
        request.atMs = Clock::instance()->monotonicMs();
        return true;
    }

    bool takeSilence(const Request &request)
    {
        const auto silence = m_silences.find(request.station);
        if (silence == m_silences.end() || silence->count == 0
            || (!silence->command.isEmpty() && silence->command != request.command))
            return false;
        if (silence->count > 0)
            --silence->count;
        return true;
    }

    bool namesUnanswered(const Request &request) const
    {
        if (request.command != "RN")
            return false;
        const QSet<quint32> unanswered = m_unanswered.value(request.station);
        return std::any_of(request.fields.cbegin(), request.fields.cend(),
                           [&](quint32 address) { return unanswered.contains(address); });
    }

    struct Silence
    {
        QByteArray command;
        int count;
    };

    mutable QMutex m_mutex;
    QMap<quint8, QMap<quint32, quint32>> m_registers;
    QMap<quint8, Silence> m_silences;
    QMap<quint8, QSet<quint32>> m_unanswered;
    QList<Request> m_requests;
    Fault m_fault = Fault::None;
    bool m_holdFirst = false;
    QSemaphore m_held;
    QSemaphore m_release;
};

inline QByteArray le32(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (quint32 value : values) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(value >> (8 * i) & 0xFF));
    }
    return bytes;
}

// The step registers of a program for the project's tags: the 24 NA-form
// registers of each step (from 1) of `steps`.
inline QStringList programRegisters(std::initializer_list<int> steps)
{
    QStringList addresses;
    for (int step : steps) {
        for (int i = 0; i < 24; ++i)
            addresses.append(QStringLiteral("NA%1").arg(0x1000 + 0x20 * (step - 1) + i, 0, 16));
    }
    return addresses;
}

// A DMC50 link on "COM2" (port code 1002), default station 1 with `retry`
// retries, with a tag of each address.
inline QJsonObject dmcProject(const QStringList &addresses, int linkPort = 1002, int retry = 0)
{
    QJsonArray tags;
    int id = 1;
    for (const QString &address : addresses) {
        tags.append(QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", 4}, {"type", 3},
                                {"address", address}});
        ++id;
    }
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 4}, {"name", "DMC"}, {"port", linkPort},
                                         {"driver", "yamatake_dmc_drv"}, {"model", "DMC50"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 4}, {"station", 1}, {"default", 1}, {"retry", retry}}}},
        {"tags", tags},
    };
}

#endif // DMC50TESTING_H
