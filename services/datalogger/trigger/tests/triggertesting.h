#ifndef TRIGGERTESTING_H
#define TRIGGERTESTING_H

#include "clock.h"
#include "communicatorcommand.h"
#include "controllertesting.h"
#include "dataloggergroup.h"
#include "dataloggerservice.h"
#include "dataloggertrigger.h"
#include "fakelink.h"
#include "memoryfram.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

namespace TriggerTesting {

// A clock the test sets, whose millisecond count may also step back.
class SetClock : public Clock
{
public:
    explicit SetClock(const QDateTime &wall = QDateTime(QDate(2024, 6, 3), QTime(8, 29, 50)))
        : wall(wall.toMSecsSinceEpoch())
    {
        setInstance(this);
    }
    ~SetClock() override { setInstance(nullptr); }
    qint64 monotonicMs() const override { return monotonic; }
    qint64 wallMs() const override { return wall; }
    void sleepMs(int ms) override { advance(ms); }
    // Both clocks on by `ms` (back for a negative `ms`).
    void advance(qint64 ms)
    {
        monotonic += ms;
        wall += ms;
    }

    // Read by the timer thread while the test sets them.
    std::atomic<qint64> monotonic{1000300};
    std::atomic<qint64> wall;
};

// The service as the trigger drives it: every call is listed ("trigger 0
// tag", "trigger 1 buffer", "backup 0", "manual backup 0", "clear 0");
// records are taken for real only when `record` is set.
class RecordingService : public DataLoggerService
{
public:
    bool trigger(int group, bool byTag) override
    {
        note(QStringLiteral("trigger %1 %2").arg(group).arg(byTag ? "tag" : "buffer"));
        return record ? DataLoggerService::trigger(group, byTag) : true;
    }
    void backup(int group) override { note(QStringLiteral("backup %1").arg(group)); }
    void manualBackup(int group) override { note(QStringLiteral("manual backup %1").arg(group)); }
    void clearLog(int group) override { note(QStringLiteral("clear %1").arg(group)); }

    // The calls so far, forgotten.
    QStringList take()
    {
        QMutexLocker locker(&m_mutex);
        QStringList taken;
        taken.swap(m_calls);
        return taken;
    }

    bool record = false;

private:
    void note(const QString &call)
    {
        QMutexLocker locker(&m_mutex);
        m_calls << call;
    }

    QMutex m_mutex;
    QStringList m_calls;
};

// A link that hands values to the observers attached to its update table,
// to each only for the commands it names, as a link does.
class NotifyingLink : public QObject, public FakeLink
{
public:
    explicit NotifyingLink(const QString &name = QStringLiteral("PLC"))
        : FakeLink(name)
    {
    }
    void attachObserverToGlobal(ConnectObserverInterface *observer) override { observers.append(observer); }
    // Its station in error: its last values stay in the trigger's buffer.
    bool hasError() override { return inError; }

    void word(const QString &key, const QByteArray &value)
    {
        for (ConnectObserverInterface *observer : watchersOf(key))
            observer->update(this, key, value);
    }
    void bit(const QString &key, bool value)
    {
        for (ConnectObserverInterface *observer : watchersOf(key))
            observer->bitupdate(this, key, value);
    }
    // The keys its observers named, in order.
    QStringList keys() const
    {
        QStringList keys;
        for (ConnectObserverInterface *observer : observers) {
            for (int i = 0; i < observer->numberOfCommunicateCommand(); ++i)
                keys << observer->commandAt(i)->stringKey();
        }
        return keys;
    }

    QList<ConnectObserverInterface *> observers;
    bool inError = false;

private:
    QList<ConnectObserverInterface *> watchersOf(const QString &key) const
    {
        QList<ConnectObserverInterface *> watchers;
        for (ConnectObserverInterface *observer : observers) {
            for (int i = 0; i < observer->numberOfCommunicateCommand(); ++i) {
                if (observer->commandAt(i)->stringKey() == key) {
                    watchers.append(observer);
                    break;
                }
            }
        }
        return watchers;
    }
};

// A project of two Modbus links (2 and 3) with the tags below, a service
// holding groups of their words, a trigger whose settings the test sets
// before start(), and a clock the test sets.
class TriggerTest : public ::testing::Test
{
protected:
    enum Tag {
        Level = 1,   // HR1 on link 2
        Temp = 2,    // HR2 on link 2
        Remote = 3,  // HR5 on link 3
        Trig = 10,   // bits on link 2
        Active = 11,
        Backup = 12,
        Clear = 13,
        Other = 15,
        RemoteTrig = 16,  // DO9 on link 3
        Interval = 14,    // HR20 on link 2, seconds
    };

    static QJsonObject description()
    {
        const auto tag = [](int id, int link, int type, const char *address) {
            return QJsonObject{{"id", id}, {"name", QStringLiteral("t%1").arg(id)}, {"link", link}, {"type", type},
                               {"address", address}};
        };
        const auto link = [](int id) {
            return QJsonObject{{"id", id}, {"name", QStringLiteral("PLC%1").arg(id)}, {"port", 2000},
                               {"driver", "mb_tcp_slave_drv"}};
        };
        const auto node = [](int id, int link) {
            return QJsonObject{{"id", id}, {"link", link}, {"station", 1}, {"default", 1}};
        };
        const QJsonArray tags{tag(Level, 2, 4, "HR1"),     tag(Temp, 2, 4, "HR2"),     tag(Remote, 3, 4, "HR5"),
                              tag(Trig, 2, 0, "DO1"),      tag(Active, 2, 0, "DO2"),   tag(Backup, 2, 0, "DO3"),
                              tag(Clear, 2, 0, "DO4"),     tag(Other, 2, 0, "DO5"),    tag(RemoteTrig, 3, 0, "DO9"),
                              tag(Interval, 2, 4, "HR20")};
        return QJsonObject{{"links", QJsonArray{link(2), link(3)}},
                           {"nodes", QJsonArray{node(1, 2), node(2, 3)}},
                           {"tags", tags}};
    }

    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    // `count` groups, each logging the given tags.
    void addGroups(int count, const QList<int> &tags = {Level, Temp})
    {
        for (int g = 0; g < count; ++g) {
            DataLoggerGroup group;
            group.setLogName(QStringLiteral("G%1").arg(g));
            group.setMaxRecords(100);
            for (int tag : tags)
                group.addElements(I18nString(QStringLiteral("t%1").arg(tag)), tag);
            service.addLogGroug(group);
        }
    }

    // The service and the trigger at run time, on the two links.
    void start()
    {
        service.initRuntimeData(links());
        trigger.initRumtime(&service, links());
    }

    QMap<int, CommunicatorInterface *> links() { return {{2, &plc2}, {3, &plc3}}; }

    static QString key(int tag) { return tagCommand(tag).stringKey(); }
    static QByteArray word(quint16 value) { return QByteArray(1, char(value & 0xff)) + char(value >> 8); }

    SetClock clock;
    ControllerProject project{description(), {}};
    MemoryFram fram;
    RecordingService service;
    NotifyingLink plc2{QStringLiteral("PLC2")};
    NotifyingLink plc3{QStringLiteral("PLC3")};
    // Last: it stops its thread before the rest goes.
    DataLoggerTrigger trigger;
};

} // namespace TriggerTesting

#endif // TRIGGERTESTING_H
