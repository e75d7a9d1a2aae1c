// hmi_bench_datalogger: stores records through the data-logger service (FRAM
// in a file, moves into the ring file) and queries them by index, by time
// and whole. Prints records per second and query times.
//
// usage: hmi_bench_datalogger [--records N] [--smoke]

#include "apppaths.h"
#include "clock.h"
#include "dataloggergroup.h"
#include "dataloggerservice.h"
#include "dataloggervaluebuffer.h"
#include "filefram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

namespace {

// Every element's value is the number of the record.
class CountingBuffer : public DataLoggerValueBuffer
{
public:
    bool doseBufferHaveData(int, const QString &) override { return true; }
    QByteArray readFromBuffer(int, const QString &) override
    {
        // Eight bytes go out whatever the element's length, low byte first, so the first two bytes
        // hold the number modulo 65536: record 70000 gives 4464.
        QByteArray bytes(8, '\0');
        qToLittleEndian(qint64(sequence), bytes.data());
        return bytes;
    }
    int sequence = 0;
};

// Four elements of 2, 4, 4 and 2 bytes: 20-byte records.
DataLoggerGroup benchGroup(int records)
{
    DataLoggerGroup group;
    group.setLogName(QStringLiteral("Bench"));
    group.setMaxRecords(records);
    return group;
}

// Fills links and commands in step, so entry i of both belongs to element i, and hands them over
// after the last element is added.
void prepare(DataLoggerGroup &group)
{
    QList<int> links;
    QList<CommunicatorCommand> commands;
    int address = 1;
    // Lengths are in 16-bit words: 1 + 2 + 2 + 1 is 6 words, 12 bytes of element data per record.
    for (int words : {1, 2, 2, 1}) {
        CommunicatorCommand command;
        command.address = QStringLiteral("HR%1").arg(address++);
        command.dataType = CommunicatorCommand::WordType;
        command.length = words;
        commands << command;
        links << 1;
        group.addElements(I18nString(command.address), address);
    }
    group.initRuntimeData({}, links, commands);
}

void print(const char *figure, double value, const char *unit)
{
    std::printf("%-44s %12.2f %s\n", figure, value, unit);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool smoke = args.contains(QStringLiteral("--smoke"));
    int records = smoke ? 5000 : 100000;
    const int at = args.indexOf(QStringLiteral("--records"));
    // indexOf() gives -1 without the option, and a trailing --records has no value to read. Text
    // that is no number becomes 0 and is raised to 1, so there is at least one record to query.
    if (at > 0 && at + 1 < args.size())
        records = qMax(1, args.at(at + 1).toInt());

    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    app.setProperty("wxr_env", true);
    AppPaths::setApplicationDir(folder.path());
    FileFram fram(folder.filePath(QStringLiteral("fram")));
    // The instances set here are pointers to locals. Those are declared before the service, so it
    // is destroyed first.
    PFram::setInstance(&fram);
    CountingBuffer buffer;
    DataLoggerValueBuffer::setInstance(&buffer);
    SteppedClock clock(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));

    DataLoggerService service;
    service.addLogGroug(benchGroup(records));
    prepare(*service.getGroup(0));
    // Called after prepare(), so that the groups it is given already have their elements.
    service.framRegion().initRuntimeData(service.groups());
    service.setTimerReactiveLimit(0, 0);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < records; ++i) {
        buffer.sequence = i;
        // One second per record: the time queries below count on record i lying i seconds after
        // the first.
        clock.advance(1000);
        if (!service.trigger(0, false)) {
            std::fprintf(stderr, "record %d not taken\n", i);
            return 1;
        }
    }
    // Inside the timed part, so work still pending after the last trigger counts as store time,
    // and the count read next is settled.
    service.waitForWork();
    const double storeMs = timer.nsecsElapsed() / 1e6;
    const int held = service.numLogRecords(0);
    if (held != records) {
        std::fprintf(stderr, "%d records held, %d taken\n", held, records);
        return 1;
    }

    const int queries = smoke ? 200 : 2000;
    // A fixed seed repeats the same picks in each run with the same record count.
    QRandomGenerator random(7);
    timer.restart();
    for (int q = 0; q < queries; ++q) {
        const int index = random.bounded(held);
        if (service.getRecordsTime(service.getRecordDataByIndex(0, index)) == 0)
            return 1;
    }
    // Nanoseconds to microseconds, then per query: 10 ms for 2000 queries gives 5 us.
    const double byIndexUs = timer.nsecsElapsed() / 1e3 / queries;

    const qint64 first = service.getFirstLogTime(0).toSecsSinceEpoch();
    timer.restart();
    for (int q = 0; q < queries; ++q) {
        // The offset runs from 0 to held - 1 seconds, so the time asked for lies between the first
        // and the last record's.
        const QDateTime time = QDateTime::fromSecsSinceEpoch(first + random.bounded(held));
        if (service.getNextIndexAfterTime(0, time) < 0)
            return 1;
    }
    const double byTimeUs = timer.nsecsElapsed() / 1e3 / queries;

    timer.restart();
    QList<QByteArray> slice;
    int count = 100;
    service.getDataAfterTime(0, QDateTime::fromSecsSinceEpoch(first + held / 2), count, slice);
    const double afterTimeMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    QList<QByteArray> all;
    service.getAllLog(0, all);
    const double allMs = timer.nsecsElapsed() / 1e6;

    std::printf("data logger, %d records of %d bytes, %d per FRAM area\n", records,
                service.groupRecordsSize(0), service.maxLogCountInFRAM());
    print("records stored per second", records / (storeMs / 1000), "records/s");
    print("record by index (getRecordDataByIndex)", byIndexUs, "us");
    print("index by time (getNextIndexAfterTime)", byTimeUs, "us");
    print("100 records after a time (getDataAfterTime)", afterTimeMs, "ms");
    print("whole log (getAllLog)", allMs, "ms");
    // The figures are printed before this check; 0 means the whole log came back and the slice has
    // its 100 records.
    return all.size() == records && slice.size() == 100 ? 0 : 1;
}
