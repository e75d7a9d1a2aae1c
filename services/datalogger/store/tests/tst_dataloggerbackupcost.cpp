// What a backup reads of the ring file: only the records since the last
// backup, counted through the file seam on a ring of 10,000 records, and
// always the same lines as a backup that reads the whole ring (a group
// fresh from the files), across wrap-around, a replaced or truncated ring
// file, a clock set back and a cleared log.

#include "clock.h"
#include "controllertesting.h"
#include "countingfilesystem.h"
#include "dataloggergroup.h"
#include "dataloggertesting.h"
#include "memoryfram.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace DataLoggerTesting;

namespace {

constexpr int AreaStart = 4696;
constexpr int FramSlots = 8;

QJsonObject twoCounters()
{
    const auto tag = [](int id, const char *name, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", 5}, {"address", address}};
    };
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"driver", "none"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"tags", QJsonArray{tag(1, "seq", "HR1"), tag(2, "half", "HR3")}}};
}

class DataLoggerBackupCostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        qApp->setProperty("wxr_env", true);
    }
    void TearDown() override { qApp->setProperty("wxr_env", QVariant()); }

    // The group "Cost" on a ring of `ring`, backing up into the local
    // folder's per-day file "<prefix>_<day>.txt".
    static void prepareCost(DataLoggerGroup &group, int ring, const QString &prefix)
    {
        group.setId(4);
        group.setLogName(QStringLiteral("Cost"));
        DataLoggerBackupInfo info;
        info.backupEnabled = true;
        info.backupDestination = 2;
        info.backupFilePerDay = true;
        info.backupFileName = prefix;
        group.setBackupInfo(info);
        prepare(group, {4, 4}, ring);
        group.setFramArea(AreaStart, FramSlots * group.recordSize());
    }

    // Record `seq` at second `seconds`: its values are seq and seq / 2.
    static QByteArray numbered(int seq, int seconds) { return record(seconds, 0, int32(seq) + int32(seq / 2)); }

    // The next `count` records, three to a second from the clock's second on.
    QByteArray nextRecords(int count)
    {
        QByteArray records;
        for (int i = 0; i < count; ++i, ++seq)
            records += numbered(seq, second + seq / 3);
        return records;
    }

    // Every backup file of the prefix, in name order, one after the other.
    QByteArray backups(const QString &prefix) const
    {
        QDir folder(project.app().filePath("datalog-export"));
        QByteArray all;
        for (const QString &name : folder.entryList({prefix + "_*.txt"}, QDir::Files, QDir::Name))
            all += name.mid(prefix.size()).toLatin1() + ":\n" + contents(folder.filePath(name));
        return all;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    // Standing still: a manual backup's file is named by its second, and
    // the two backups compared must not fall into different ones.
    SteppedClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 8))};
    ControllerProject project{twoCounters(), {}};
    MemoryFram fram;
    CountingFileSystem files;
    int seq = 1;
    int second = 1700000000;
};

} // namespace

TEST_F(DataLoggerBackupCostTest, ABackupReadsOnlyTheRecordsSinceTheLastOne)
{
    constexpr int Ring = 10000;
    DataLoggerGroup group;
    prepareCost(group, Ring, "part");
    const int size = group.recordSize();
    for (int batch = 0; batch < Ring / 500; ++batch)
        ASSERT_TRUE(group.appendToLogFile(nextRecords(500), 500));
    group.setLastBackupTime(QDateTime::fromSecsSinceEpoch(0));

    files.reset();
    ASSERT_TRUE(group.runBackup(0, false));
    EXPECT_EQ(files.counts.bytesRead, qint64(Ring) * size) << "the first backup reads the whole ring";

    // Ten backups, each after 30 more records (10 seconds): each reads the
    // new records and those of the last backup's last second again, to
    // tell them from the new ones of that second, and writes only the new
    // ones. The ring wraps along the way.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(group.appendToLogFile(nextRecords(30), 30));
        files.reset();
        ASSERT_TRUE(group.runBackup(0, false));
        EXPECT_EQ(files.counts.opens, 0) << "the ring file stays open";
        EXPECT_LE(files.counts.reads, 2);
        EXPECT_EQ(files.counts.bytesRead, qint64(30 + 2) * size);
    }
    const QStringList lines = QString::fromLatin1(backups("part")).split('\n');
    // Its name, the title, the whole ring, then the 30 new lines of each
    // backup: every record once.
    EXPECT_EQ(lines.size(), 2 + Ring + 10 * 30 + 1);
    EXPECT_TRUE(lines.at(lines.size() - 2).contains(QStringLiteral(" , %1 , ").arg(seq - 1)))
        << qPrintable(lines.at(lines.size() - 2));
}

// Each case is a script of moves and backups. After each step that
// backs up, the group that reads from where its last backup ended has
// written the same bytes as a group fresh from the files, which reads the
// whole ring.
TEST_F(DataLoggerBackupCostTest, PartialBackupsWriteWhatWholeOnesWrite)
{
    enum Kind { Move, Fram, Backup, ManualBackup, ClockBack, ReplaceFile, TruncateFile, Clear };
    struct Step
    {
        Kind kind;
        int count = 0;
    };
    struct Case
    {
        const char *what;
        int ring;
        QList<Step> steps;
    };
    const Case cases[] = {
        {"moves between backups", 60, {{Move, 20}, {Backup}, {Move, 7}, {Backup}, {Backup}, {Move, 1}, {Backup}}},
        {"records in FRAM", 60, {{Move, 10}, {Fram, 5}, {Backup}, {Move, 5}, {Fram, 2}, {Backup}, {Move, 2}, {Backup}}},
        {"wrapped within and past the mark", 24,
         {{Move, 20}, {Backup}, {Move, 10}, {Backup}, {Move, 30}, {Backup}, {Move, 23}, {Backup}}},
        {"clock set back", 60, {{Move, 12}, {Backup}, {ClockBack}, {Move, 9}, {Backup}, {Move, 9}, {Backup}}},
        {"ring file replaced", 60, {{Move, 15}, {Backup}, {ReplaceFile}, {Backup}, {Move, 4}, {Backup}}},
        {"ring file truncated", 60, {{Move, 15}, {Backup}, {TruncateFile}, {Move, 4}, {Backup}, {Move, 4}, {Backup}}},
        {"manual backup between", 60, {{Move, 9}, {Backup}, {Move, 3}, {ManualBackup}, {Move, 3}, {Backup}}},
        {"log cleared", 60, {{Move, 15}, {Backup}, {Clear}, {Move, 2}, {Backup}, {Move, 2}, {Backup}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(project.app().filePath("datalogger")).removeRecursively();
        QDir(project.app().filePath("datalog-export")).removeRecursively();
        seq = 1;
        second = 1700000000;
        int inFram = 0;
        DataLoggerGroup part;
        prepareCost(part, c.ring, "part");
        part.setLastBackupTime(QDateTime::fromSecsSinceEpoch(0));
        QDateTime wholeLastBackup = part.lastBackupTime();
        int wholeBackedUpAtLast = 0;
        for (const Step &step : c.steps) {
            switch (step.kind) {
            case Move:
                if (inFram > 0) {
                    ASSERT_TRUE(part.FRAM2File(inFram));
                    inFram = 0;
                }
                ASSERT_TRUE(part.appendToLogFile(nextRecords(step.count), step.count));
                break;
            case Fram:
                for (int k = 0; k < step.count; ++k, ++inFram)
                    part.wrtieToFRAM(AreaStart + inFram * part.recordSize(), nextRecords(1));
                break;
            case ClockBack:
                second -= 100;
                break;
            case ReplaceFile: {
                // Another file in its place: the same bytes, but the oldest
                // record is now newer than any backup.
                QByteArray bytes = contents(part.fileName());
                bytes.replace(100, 4, int32(second + 100000));
                ASSERT_TRUE(QFile::remove(part.fileName()));
                QFile replacement(part.fileName());
                ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
                replacement.write(bytes);
                break;
            }
            case TruncateFile: {
                // Cut to four slots in place, the oldest record made newer.
                QFile file(part.fileName());
                ASSERT_TRUE(file.resize(100 + 4 * part.recordSize()));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(100));
                file.write(int32(second + 100000));
                break;
            }
            case Clear:
                part.clearLogCountInFile();
                break;
            case Backup:
            case ManualBackup: {
                const bool manual = step.kind == ManualBackup;
                DataLoggerGroup whole;
                prepareCost(whole, c.ring, "whole");
                whole.setLastBackupTime(wholeLastBackup, wholeBackedUpAtLast);
                ASSERT_EQ(whole.ringHead().recordsInFile, part.ringHead().recordsInFile);
                ASSERT_TRUE(whole.runBackup(inFram, manual));
                wholeLastBackup = whole.lastBackupTime();
                wholeBackedUpAtLast = whole.recordsBackedUpAtLastTime();
                ASSERT_TRUE(part.runBackup(inFram, manual));
                EXPECT_EQ(part.lastBackupTime(), wholeLastBackup);
                EXPECT_EQ(part.recordsBackedUpAtLastTime(), wholeBackedUpAtLast);
                ASSERT_EQ(backups("part"), backups("whole")) << "after record " << seq;
                break;
            }
            }
        }
    }
}
