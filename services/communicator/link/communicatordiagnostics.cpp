// The timing run of a link: how often each command is read and how long a
// read takes under a polling scheme. A developer aid; nothing in the
// runtime calls it.
#include "communicator.h"

#include "driverinterface.h"
#include "interface.h"
#include "monotonicclock.h"
#include "prioritycommands.h"

#include <QMutexLocker>

namespace {

constexpr int TimingRunPasses = 10;

// Halfway between the old average and the new figure (0 for a new entry).
void average(QMap<QString, long long> &averages, const QString &key, long long figure)
{
    long long &entry = averages[key];
    entry = (entry + figure) / 2;
}

} // namespace

QMap<QString, AnalyseReport> Communicator::testRun(const QList<CommunicatorCommand> &commands,
                                                   const QMap<int, QList<CommunicatorCommand> > &groups)
{
    PriorityCommands priority;
    priority.setPriorityCommands(groups);
    priority.initPTGIntervalTimer();
    const auto driverFailed = [this] {
        QMutexLocker io(&m_ioLock);
        return m_driver && m_driver->hasError();
    };
    const QString idleKey = CommunicatorCommand::defaultCommand().stringKey();
    QMap<QString, long long> lastTimes;
    QMap<QString, long long> periods;
    QMap<QString, long long> readTimes;

    // One cycle: the due groups, then one command of the list.
    for (int pass = 0, position = 0; pass < TimingRunPasses;) {
        const qint64 now = MonotonicClock::now();
        for (const int interval : priority.groupOverTime(now)) {
            for (const CommunicatorCommand &command : priority.commands(interval)) {
                testRecordPeriodic(command, lastTimes, periods);
                testRead(command, readTimes);
                if (driverFailed())
                    break;
            }
            priority.setGroupReaded(interval, now);
        }
        if (position < commands.size()) {
            const CommunicatorCommand &command = commands.at(position++);
            // An idle command in the list is passed over, not read.
            if (command.stringKey() != idleKey) {
                testRecordPeriodic(command, lastTimes, periods);
                testRead(command, readTimes);
                if (driverFailed())
                    continue;
            }
        }
        if (position >= commands.size()) {
            position = 0;
            ++pass;
        }
    }

    QMap<QString, AnalyseReport> reports;
    for (auto entry = periods.cbegin(); entry != periods.cend(); ++entry)
        reports[entry.key()].period = float(entry.value());
    for (auto entry = readTimes.cbegin(); entry != readTimes.cend(); ++entry)
        reports[entry.key()].readTime = float(entry.value());
    return reports;
}

void Communicator::testRecordPeriodic(const CommunicatorCommand &command, QMap<QString, long long> &lastTimes,
                                      QMap<QString, long long> &periods)
{
    const long long now = MonotonicClock::now();
    const QString key = command.stringKey();
    const auto last = lastTimes.find(key);
    if (last == lastTimes.end()) {
        lastTimes.insert(key, now);
        return;
    }
    const long long previous = *last;
    *last = now;
    average(periods, key, now - previous);
}

void Communicator::testRead(const CommunicatorCommand &command, QMap<QString, long long> &readTimes)
{
    const long long start = MonotonicClock::now();
    if (command.dataType == CommunicatorCommand::BitType)
        testreadbit(command);
    else
        testreaddata(command);
    average(readTimes, command.stringKey(), MonotonicClock::now() - start);
}

QByteArray Communicator::testreaddata(const CommunicatorCommand &command)
{
    int station = CommunicatorCommand::getStationId(command);
    if (station == -1)
        station = m_defaultStation;
    if (m_stationController.stationNeedDisconnect(station)) {
        m_status.setDisconnectStatus(station);
        return QByteArray();
    }
    QMutexLocker io(&m_ioLock);
    int effectiveStation = -1;
    if (!m_driver || !switchDriverSetting(station, false, effectiveStation))
        return QByteArray();
    CommunicatorCommand device = command;
    device.address = CommunicatorCommand::getAddressString(command);
    return m_driver->read(m_channel, device);
}

QByteArray Communicator::testreadbit(const CommunicatorCommand &command)
{
    // A bit goes to the driver the same way as a word.
    return testreaddata(command);
}
