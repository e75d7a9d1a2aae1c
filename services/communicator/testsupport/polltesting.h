/*
 * Gives communicator tests a link they can drive and observe without a real device. TestLink
 * builds a Communicator on a byte-map driver, or on a driver the test passes in, and the command
 * helpers build the requests for it. RecordingObserver keeps what is delivered to it, while
 * ScriptedRequestServer notes poll cycles in the driver's log and lets a test act inside a cycle.
 * ManualClock and FakeSystemTags register themselves in their constructors and register null in
 * their destructors, so they have to live as long as the code that asks for them.
 */
#ifndef POLLTESTING_H
#define POLLTESTING_H

#include "abstractdeviceinterface.h"
#include "bytemapdriver.h"
#include "communicator.h"
#include "communicatorthread.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "devicesetting.h"
#include "driversetting.h"
#include "linerequestserver.h"
#include "monotonicclock.h"
#include "systemtagaccess.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include <functional>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it stays in the global namespace
// beside the Qt types. The bytes 01 ff print as 0x01ff, and an empty array prints as a bare 0x.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << "0x" << bytes.toHex().toStdString();
}

inline CommunicatorCommand wordCommand(const QString &address, int length = 1)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::WordType;
    command.length = length;
    return command;
}

// Leaves the length at whatever a new CommunicatorCommand starts with.
inline CommunicatorCommand bitCommand(const QString &address)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::BitType;
    return command;
}

// The length of a block counts bytes.
inline CommunicatorCommand blockCommand(const QString &address, int bytes)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::BlockType;
    command.length = bytes;
    return command;
}

// An observer that records what it is given and in which thread.
class RecordingObserver : public QObject, public ConnectObserverInterface
{
public:
    // isBit tells which callback made the entry: a bit leaves data empty, other data leaves bit
    // false. The entries are built by position, so the order of the fields matters.
    struct Delivery
    {
        QString key;
        QByteArray data;
        bool isBit = false;
        bool bit = false;
        // The thread the callback ran in, kept for comparison with the thread a test expects.
        QThread *thread = nullptr;
    };

    explicit RecordingObserver(const QList<CommunicatorCommand> &commands = {}, QObject *parent = nullptr)
        : QObject(parent)
        , m_commands(commands)
    {
    }

    void update(QObject *, const QString &key, const QByteArray &data) override
    {
        // Recorded before the hook runs, so onDelivery already finds its own delivery in the list.
        // No lock guards the list: read it in the delivering thread or after deliveries have
        // ended.
        deliveries.append({key, data, false, false, QThread::currentThread()});
        if (onDelivery)
            onDelivery(key);
    }
    void bitupdate(QObject *, const QString &key, bool value) override
    {
        deliveries.append({key, QByteArray(), true, value, QThread::currentThread()});
        if (onDelivery)
            onDelivery(key);
    }
    // Null without commands. Otherwise the pointer leads into m_commands, which is not changed
    // after construction, so it stays valid as long as the observer.
    CommunicatorCommand *command() override { return m_commands.isEmpty() ? nullptr : &m_commands[0]; }
    int numberOfCommunicateCommand() override { return m_commands.size(); }
    bool testAddressHit(const QString &) override { return false; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    // The index is not checked; it has to be from 0 to numberOfCommunicateCommand() - 1.
    CommunicatorCommand *commandAt(int index) override { return &m_commands[index]; }

    // In order of arrival with repeats kept: deliveries for D1, D2 and D1 give three keys.
    QStringList keys() const
    {
        QStringList keys;
        for (const Delivery &delivery : deliveries)
            keys.append(delivery.key);
        return keys;
    }
    QByteArray lastData(const QString &key) const
    {
        // Searches from the end, so of two deliveries for one key the later wins. A bit delivery
        // gives an empty array, as does a key that was not delivered.
        for (int index = deliveries.size() - 1; index >= 0; --index) {
            if (deliveries.at(index).key == key)
                return deliveries.at(index).data;
        }
        return QByteArray();
    }

    QList<Delivery> deliveries;
    // Optional; runs in the delivering thread.
    std::function<void(const QString &)> onDelivery;

private:
    QList<CommunicatorCommand> m_commands;
};

// Stands in for the line-protocol server: notes every cycle in the
// driver's log and runs a test's script at the start of each cycle.
class ScriptedRequestServer : public LineRequestServer
{
public:
    explicit ScriptedRequestServer(ByteMapDriver *driver)
        : m_driver(driver)
    {
        // times() counts milliseconds from here, not from the first cycle.
        m_clock.start();
    }

    // Hands out no socket, so freeSocket has nothing to release.
    int allocSocket() override { return -1; }
    void freeSocket(int) override {}
    void pollRequests() override
    {
        // The add returns the value before it, so the first cycle is number 0, while cycles()
        // already answers 1 during that cycle's script.
        const int cycle = m_cycles.fetchAndAddOrdered(1);
        {
            // The lock ends with this block, before the script runs. A script may therefore call
            // times(), which takes the same non-recursive mutex.
            QMutexLocker locker(&m_mutex);
            m_times.append(m_clock.elapsed());
        }
        // Noted ahead of the script, so driver calls the script causes stand after their cycle's
        // mark in the log.
        m_driver->note(QStringLiteral("poll"));
        if (script)
            script(cycle);
    }

    int cycles() const { return m_cycles.loadAcquire(); }
    // Returns a copy made under the lock, so a test can read it while the poll thread adds to the
    // list.
    QList<qint64> times() const
    {
        QMutexLocker locker(&m_mutex);
        return m_times;
    }

    // Runs on the poll thread; set before the thread starts.
    std::function<void(int cycle)> script;

private:
    // Not owned; has to outlive this server.
    ByteMapDriver *m_driver;
    QAtomicInteger<int> m_cycles = 0;
    QElapsedTimer m_clock;
    mutable QMutex m_mutex;
    QList<qint64> m_times;
};

// A clock the test moves by hand; registered for its lifetime.
class ManualClock : public MonotonicClock
{
public:
    explicit ManualClock(qint64 start = 1000000)
        : m_now(start)
    {
        MonotonicClock::setInstance(this);
    }
    // Registers null, not the clock that was there before, so these clocks do not nest.
    ~ManualClock() override { MonotonicClock::setInstance(nullptr); }

    // The time is atomic: a test may move it while another thread reads it. From the default
    // start, advance(250) gives 1000250.
    qint64 msecsSinceBoot() const override { return m_now.loadAcquire(); }
    void set(qint64 now) { m_now.storeRelease(now); }
    void advance(qint64 ms) { m_now.fetchAndAddOrdered(ms); }

private:
    QAtomicInteger<qint64> m_now;
};

// System tags whose addresses begin with "S>"; registered for its lifetime.
class FakeSystemTags : public SystemTagAccess
{
public:
    FakeSystemTags() { SystemTagAccess::setInstance(this); }
    ~FakeSystemTags() override { SystemTagAccess::setInstance(nullptr); }

    bool isSystemTagAddress(const QString &address) const override
    {
        // Case does not matter: "s>x" counts as well as "S>x".
        return address.startsWith(QLatin1String("S>"), Qt::CaseInsensitive);
    }
    bool write(const CommunicatorCommand *command, const QByteArray &data) override
    {
        QMutexLocker locker(&m_mutex);
        // Address and bytes in one string: 01 02 written to "S>x" is kept as "S>x=0102".
        writes.append(command->address + QLatin1Char('=') + QString::fromLatin1(data.toHex()));
        return true;
    }

    // The lock covers only the adding, so read this once the writing threads are done.
    QStringList writes;

private:
    QMutex m_mutex;
};

// A TCP link (the channel connects on first use, which the byte-map driver
// never asks for) with stations 1 (the default) and 2.
class TestLink
{
public:
    static constexpr int linkId = 3;

    // A driver passed in replaces ownDriver, stays the caller's and has to outlive this object.
    explicit TestLink(DriverInterface *external = nullptr)
        : driver(external ? external : &ownDriver)
    {
        auto *device = new DeviceSetting(DEVICE_TCP, QStringLiteral("ETHERNET"), 9600, 8, 0, 0);
        device->setSocketData({{QStringLiteral("127.0.0.1"), QStringLiteral("1")}});
        auto *station1 = new DriverSetting(1000, 0, 1, 0);
        // The default station is the same object as entry 1 of the table, not a third station.
        QHash<int, DriverSetting *> stations{{1, station1}, {2, new DriverSetting(1000, 0, 2, 0)}};
        // A constructor can return nothing, so the result is kept for the test to check.
        initResult = link.init(driver, device, stations, station1);
        link.setLinkId(linkId);
        link.setReadingThreadSleepTime(10);
    }

    // Makes the default station Normal, as a first successful poll would.
    void reportStationNormal(int station = 1) { link.clearError(station); }

    // Declared before link and so destroyed after it, because link was given a pointer to the
    // driver.
    ByteMapDriver ownDriver;
    DriverInterface *driver;
    Communicator link;
    bool initResult = false;
};

#endif // POLLTESTING_H
