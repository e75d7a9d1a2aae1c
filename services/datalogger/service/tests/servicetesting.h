#ifndef SERVICETESTING_H
#define SERVICETESTING_H

#include "abstractcommunicatorcontroller.h"
#include "clock.h"
#include "controllertesting.h"
#include "dataloggerexportfolders.h"
#include "dataloggergroup.h"
#include "dataloggerservice.h"
#include "dataloggertesting.h"
#include "emptyserviceregistry.h"
#include "exportfolder.h"
#include "memoryfram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QTemporaryDir>

// The services a group reaches through the registry: a link controller
// that answers tag reads from `tagValues`. Registered while it lives.
class TestServices : public EmptyServiceRegistry, public AbstractCommunicatorController
{
public:
    AbstractCommunicatorController *communicatorControllerService() override { return this; }
    bool writeOnly(int, const CommunicatorCommand &, QByteArray &) override { return false; }
    bool write(int, const CommunicatorCommand &, const QByteArray &) override { return false; }
    QByteArray read(int tagID) override { return tagValues.value(tagID); }

    QHash<int, QByteArray> tagValues;
};

// An SD card and a USB disk as temporary folders; either may be missing.
class TestMedia : public DataLoggerExportFolders
{
public:
    TestMedia() { setInstance(this); }
    ~TestMedia() override { setInstance(nullptr); }
    QString sdExportPath(QString *unmade) override { return sdPresent ? ExportFolder::below(sd.path(), unmade) : QString(); }
    QString usbExportPath(QString *unmade) override
    {
        return usbPresent ? ExportFolder::below(usb.path(), unmade) : QString();
    }

    QTemporaryDir sd;
    QTemporaryDir usb;
    bool sdPresent = true;
    bool usbPresent = true;
};

// A project with the tags of group "Oven" (level: 16-bit, total: 32-bit,
// name: 6 characters, temp: float; 24-byte records) and the text tag
// "lot", a service holding that group, started on a FRAM in memory with a
// clock the test steps from 2024-03-05 14:07:09.
class DataLoggerServiceTest : public ::testing::Test
{
protected:
    enum Tag { Level = 1, Total = 2, Name = 3, Temp = 4, Lot = 5 };

    static QJsonObject description()
    {
        const auto tag = [](int id, const char *name, int type, const char *address, int scale = 1) {
            return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address},
                               {"scale", scale}};
        };
        const QJsonArray tags{tag(Level, "level", 4, "HR1"), tag(Total, "total", 5, "HR2"),
                              tag(Name, "name", 8, "HR10", 6), tag(Temp, "temp", 7, "HR20"),
                              tag(Lot, "lot", 8, "HR30", 16)};
        const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"driver", "none"}};
        return QJsonObject{{"links", QJsonArray{plc}}, {"tags", tags}};
    }

    // Group "Oven": 2 places on level and temp, backups to the SD card.
    static DataLoggerGroup ovenSettings()
    {
        DataLoggerGroup group;
        group.setLogName(QStringLiteral("Oven"));
        group.setMaxRecords(100);
        for (int tag : {Level, Total, Name, Temp})
            group.addElements(I18nString(QStringLiteral("e%1").arg(tag)), tag);
        group.setElementName(0, QStringLiteral("level"), 0);
        group.setElementName(1, QStringLiteral("total\ncount"), 0);
        group.setElementName(2, QStringLiteral("name"), 0);
        group.setElementName(3, QStringLiteral("temp"), 0);
        group.setDecimalPlace(0, 2);
        group.setDecimalPlace(3, 2);
        DataLoggerBackupInfo info;
        info.backupEnabled = true;
        info.backupByTime = true;
        info.backupFileName = QStringLiteral("Oven");
        info.backupDestination = 0;
        group.setBackupInfo(info);
        return group;
    }

    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        startService({ovenSettings()});
    }

    // What the worker's jobs told is queued to this thread, keyed by the
    // address of the fault that told it: delivered now, it cannot reach
    // the next test's message center as the fault of a group built where
    // this one's was.
    void TearDown() override
    {
        if (service)
            service->waitForWork();
        QCoreApplication::sendPostedEvents();
    }

    void startService(const QList<DataLoggerGroup> &groups)
    {
        service = std::make_unique<DataLoggerService>();
        for (const DataLoggerGroup &group : groups)
            service->addLogGroug(group);
        service->initRuntimeData({});
        for (int g = 0; g < groups.size(); ++g)
            service->setTimerReactiveLimit(g, 0);
    }

    DataLoggerGroup *oven() { return service->getGroup(0); }

    // The next sample's values in the trigger's buffer.
    void setValues(DataLoggerGroup *group, const QList<QByteArray> &values)
    {
        const QList<CommunicatorCommand> commands = group->elementCommands();
        for (int i = 0; i < values.size(); ++i)
            buffer.values[{group->getLogCommandLinkID(i), commands.at(i).stringKey()}] = values.at(i);
    }

    // `afterMs` later (one second unless told), a record of group `g` with
    // `level` as its level.
    bool record(int level, int g = 0, int afterMs = 1000)
    {
        clock.advance(afterMs);
        QByteArray le(2, '\0');
        qToLittleEndian(quint16(level), le.data());
        setValues(service->getGroup(g), {le, DataLoggerTesting::int32(level * 10), "AB", QByteArray(4, '\0')});
        return service->trigger(g, false);
    }

    // The levels of group 0's whole log, oldest first; {-1} when it cannot
    // be read.
    QList<int> loggedLevels()
    {
        QList<QByteArray> log;
        if (!service->getAllLog(0, log))
            return {-1};
        QList<int> levels;
        for (const QByteArray &logged : qAsConst(log))
            levels << service->getElementData(0, logged).value(0);
        return levels;
    }
    // 1, 2, ... `last`: the levels record() took from 1 on.
    static QList<int> levelsUpTo(int last)
    {
        QList<int> levels;
        for (int level = 1; level <= last; ++level)
            levels << level;
        return levels;
    }

    // The lines of a text file.
    static QStringList linesOf(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("(no file %1)").arg(path)};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }

    ControllerProject project{description(), {}};
    MemoryFram fram;
    DataLoggerTesting::FakeValueBuffer buffer;
    SteppedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 8))};
    TestMedia media;
    std::unique_ptr<DataLoggerService> service;
};

#endif // SERVICETESTING_H
