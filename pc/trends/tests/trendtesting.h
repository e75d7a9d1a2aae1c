#ifndef TRENDTESTING_H
#define TRENDTESTING_H

#include "clock.h"
#include "controllertesting.h"
#include "dataloggergroup.h"
#include "dataloggerservice.h"
#include "dataloggertesting.h"
#include "memoryfram.h"

#include <QJsonArray>
#include <QtEndian>

#include <memory>

// A project whose data-logger group "Line" logs the unsigned 16-bit
// "level" (tag 1, HR1) and the signed 16-bit "speed" (tag 2, HR2), in a
// real service on a FRAM in memory with a clock the test steps from
// 2024-03-05 14:07:08, one record a second; the bit "hide" (HR5.0) and the
// word "cursor" (HR40) are for the trend's curves. With a second group,
// "Tank" logs the level alone and the word "switch" (HR60) picks a group.
class LoggedLine
{
public:
    static constexpr qint64 StartSeconds = 1709647628; // 2024-03-05 14:07:08 UTC
    enum Tag { Level = 1, Speed = 2, Hide = 3, Cursor = 4, Switch = 5 };
    enum Groups { OneGroup, TwoGroups };

    explicit LoggedLine(int maxRecords = 1000, Groups groups = OneGroup)
        : project(description(), {})
        , clock(QDateTime::fromSecsSinceEpoch(StartSeconds))
    {
        DataLoggerGroup group;
        group.setLogName(QStringLiteral("Line"));
        group.setMaxRecords(maxRecords);
        group.addElements(I18nString(QStringLiteral("level")), Level);
        group.addElements(I18nString(QStringLiteral("speed")), Speed);
        group.setElementName(0, QStringLiteral("Level"), 0);
        group.setElementName(1, QStringLiteral("Speed"), 0);
        service.addLogGroug(group);
        if (groups == TwoGroups) {
            DataLoggerGroup tank;
            tank.setLogName(QStringLiteral("Tank"));
            tank.setMaxRecords(maxRecords);
            tank.addElements(I18nString(QStringLiteral("level")), Level);
            tank.setElementName(0, QStringLiteral("Tank level"), 0);
            service.addLogGroug(tank);
        }
        service.initRuntimeData({});
        service.setTimerReactiveLimit(0, 0);
        if (groups == TwoGroups)
            service.setTimerReactiveLimit(1, 0);
    }

    bool isValid() const { return project.isValid(); }

    // One second on, a record of group `logged` with `level` and a speed of -level.
    bool record(int level, int logged = 0)
    {
        clock.advance(1000);
        DataLoggerGroup *group = service.getGroup(logged);
        const QList<CommunicatorCommand> commands = group->elementCommands();
        const QVector<quint16> words{quint16(level), quint16(-level)};
        for (int i = 0; i < commands.size(); ++i)
            buffer.values[{group->getLogCommandLinkID(i), commands.at(i).stringKey()}] = word(words.at(i));
        return service.trigger(logged, false);
    }

    // Records levels first, first + 1, ... first + count - 1 in group
    // `logged` and waits for the moves to the ring file.
    bool recordMany(int count, int first = 0, int logged = 0)
    {
        for (int i = first; i < first + count; ++i) {
            if (!record(i, logged))
                return false;
        }
        service.waitForWork();
        return true;
    }

    // The time of the record with level `level` when recordMany wrote it
    // from level 0 on.
    static quint32 secondsOf(int level) { return quint32(StartSeconds + 1 + level); }

    ControllerProject project;
    MemoryFram fram;
    DataLoggerTesting::FakeValueBuffer buffer;
    SteppedClock clock;
    DataLoggerService service;

private:
    static QByteArray word(quint16 value)
    {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    static QJsonObject description()
    {
        const auto tag = [](int id, const char *name, int type, const char *address) {
            return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
        };
        const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"driver", "none"}};
        return QJsonObject{{"links", QJsonArray{plc}},
                           {"tags", QJsonArray{tag(Level, "level", 4, "HR1"), tag(Speed, "speed", 3, "HR2"),
                                               tag(Hide, "hide", 0, "HR5.0"), tag(Cursor, "cursor", 4, "HR40"),
                                               tag(Switch, "switch", 4, "HR60")}}};
    }
};

#endif // TRENDTESTING_H
