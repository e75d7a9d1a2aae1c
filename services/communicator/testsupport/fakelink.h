/*
 * Takes the place of a link in tests: station queries are answered from maps the test fills, while
 * writes and station operations become log lines and reach no device. Setters such as those for
 * time-outs and retries both store and log, so the matching getter returns what was set. Much of
 * the remaining interface does nothing or gives a fixed answer. The log is appended to under a
 * mutex, but the maps have no lock, so a test should not change them while another thread uses the
 * link.
 */
#ifndef FAKELINK_H
#define FAKELINK_H

#include "communicatorcommand.h"
#include "communicatorinterface.h"
#include "communicatorstatus.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QStringList>

// A link that only records: station state the test sets, and every write
// and station operation as a line ("writeOnly <key> <hex>",
// "reconnect 1", ...).
class FakeLink : public CommunicatorInterface
{
public:
    explicit FakeLink(const QString &name = QStringLiteral("Fake"))
        : m_name(name)
    {
    }
    virtual ~FakeLink() = default;

    // Replaces status and text together, so a call without a text clears the earlier one. It logs
    // nothing, which keeps the test's own setup out of the log.
    void setStation(int station, int status, const QString &error = QString())
    {
        statuses[station] = status;
        errors[station] = error;
    }

    // Keeps none of the pointers; they remain the caller's.
    bool init(DriverInterface *, DeviceSetting *, const QHash<int, DriverSetting *> &, DriverSetting *) override
    {
        return true;
    }
    void setLinkName(const QString &name) override { m_name = name; }
    QString getLinkName() override { return m_name; }
    // Stays false even when a station has an error; only the overload with a station looks at the
    // statuses.
    bool hasError() override { return false; }
    // A station never set has status 0, the map's default, and is in error unless Normal is 0.
    bool hasError(int station) override { return statuses.value(station) != CommunicatorStatus::Normal; }
    int status(int station) override { return statuses.value(station); }
    QString getErrorDescription(int station) override { return errors.value(station); }
    // Forwards to the overload below, so either call leaves one and the same "write" line. The
    // command is dereferenced and must not be null.
    bool write(const CommunicatorCommand *command, const QByteArray &data) override
    {
        return write(*command, data);
    }
    // Succeeds whatever the station's status is; a status set by the test does not make writes
    // fail.
    bool write(const CommunicatorCommand &command, const QByteArray &data) override
    {
        return record(QStringLiteral("write"), command, data);
    }
    // Has its own word in the log, so a test can tell which of the two write paths was taken.
    bool writeOnly(const CommunicatorCommand &command, const QByteArray &data) override
    {
        return record(QStringLiteral("writeOnly"), command, data);
    }
    // Written data is not kept, so a read after a write is still empty, and it leaves no log line.
    QByteArray read(const CommunicatorCommand &, bool) override { return QByteArray(); }
    QString hello() override { return QString(); }
    // The calls from here on for threads, observers, sessions and tables leave no trace, so a test
    // cannot tell from the log whether they were made.
    void stopReadThreadAndCleanUpdateTable() override {}
    void waitReadThread() override {}
    void attachToGlobal(ConnectObserverInterface *) override {}
    void detachToGlobal(ConnectObserverInterface *) override {}
    void attachObserverAndCommand(ConnectObserverInterface *) override {}
    void detachObserverAndCommand(ConnectObserverInterface *) override {}
    void attachObserverToGlobal(ConnectObserverInterface *) override {}
    void attachObserver(ConnectObserverInterface *) override {}
    void attachMultiConnectInterfaceAndCommandKeys(ConnectObserverInterface *, QStringList) override {}
    void detachObserver(ConnectObserverInterface *) override {}
    void setBlockCommandDatas(const BlockCommandWXNData &) override {}
    void mergeBlockCommandDatas(const BlockCommandWXNData &) override {}
    void setTagScaleTable(const TagScaleTable &) override {}
    void setPairCommandTable(const PairCommandTable &) override {}
    void startGlobalSession() override {}
    void endGlobalSession() override {}
    void startSession() override {}
    void endSession() override {}
    void closeCommunicator() override {}
    void clearScreenReadingThreadCommands() override {}
    void dump() override {}
    QString getDeviceString() override { return QString(); }
    int getIOStatus() override { return 0; }
    // No device stands behind this link: code that asks for one gets null.
    AbstractDeviceInterface *getCommunicationInterface() override { return nullptr; }
    void setReadingThreadSleepTime(int) override {}
    bool isCacheReady() override { return true; }
    // Stays false even after suspend().
    bool isSuspended() override { return false; }
    void suspend() override {}
    void resume() override {}
    void startChangeScreen() override {}
    void endChangeScreen() override {}
    void subScreenClose() override {}
    // Here -1 stands for no replacement, as 0 would read like a station number.
    int getReplacedSationID(int station) override { return replaced.value(station, -1); }
    // After (1, 3) the log ends with "setReplaceStationID 1 3" and getReplacedSationID(1) gives 3.
    void setReplaceStationID(int station, int replacement) override
    {
        replaced[station] = replacement;
        appendLine(QStringLiteral("setReplaceStationID %1 %2").arg(station).arg(replacement));
    }
    void setStationConnect(int, bool) override {}
    // Only logged: the station's status does not change.
    void toggleStationConnect(int station) override { appendLine(QStringLiteral("toggle %1").arg(station)); }
    // Any number is taken and stored, without a range check.
    bool setRetryTimes(int station, int times) override
    {
        retries[station] = times;
        appendLine(QStringLiteral("setRetryTimes %1 %2").arg(station).arg(times));
        return true;
    }
    int getRetryTimes(int station) override { return retries.value(station); }
    bool setTimeOut(int station, int ms) override
    {
        timeouts[station] = ms;
        appendLine(QStringLiteral("setTimeOut %1 %2").arg(station).arg(ms));
        return true;
    }
    int getTimeOut(int station) override { return timeouts.value(station); }
    // Reports success but leaves the status alone; a test that wants the station back to normal
    // calls setStation().
    bool reconnect(int station) override
    {
        appendLine(QStringLiteral("reconnect %1").arg(station));
        return true;
    }
    bool disconnect(int station) override
    {
        appendLine(QStringLiteral("disconnect %1").arg(station));
        return true;
    }
    void setAutoDisconnect(int station, bool on) override
    {
        // The flag is written as a number: station 2 switched on gives "setAutoDisconnect 2 1".
        appendLine(QStringLiteral("setAutoDisconnect %1 %2").arg(station).arg(on));
    }
    // Does not reflect what setAutoDisconnect() was given.
    bool autoDisconnect(int) override { return false; }
    void setDisconnectRest(bool on) override { appendLine(QStringLiteral("setDisconnectRest %1").arg(on)); }
    bool socketNodeIndex(int) override { return false; }
    QString refusedAddresses(int station) override { return refusals.value(station); }

    QMap<int, int> statuses;
    QMap<int, QString> errors;
    // Has no setter; a test fills it directly.
    QMap<int, QString> refusals;
    QMap<int, int> replaced;
    QMap<int, int> retries;
    QMap<int, int> timeouts;
    // Appended to by whichever thread writes; a test that reads it while
    // another thread may still write takes a copy through loggedLines().
    QStringList log;

    QStringList loggedLines() const
    {
        // The copy is made before the lock is released, so later appends do not alter it.
        QMutexLocker locker(&m_logMutex);
        return log;
    }

private:
    // Every line must be added through here, or it would race with loggedLines().
    void appendLine(const QString &line)
    {
        QMutexLocker locker(&m_logMutex);
        log << line;
    }

    bool record(const QString &operation, const CommunicatorCommand &command, const QByteArray &data)
    {
        // Bytes 01 2C become "012c". The three texts are put in by one arg() call, so a "%2"
        // inside a key is not taken for a place marker.
        appendLine(QStringLiteral("%1 %2 %3").arg(operation, command.stringKey(), QString::fromLatin1(data.toHex())));
        return true;
    }

    // Mutable because the const loggedLines() locks it too.
    mutable QMutex m_logMutex;
    QString m_name;
};

#endif // FAKELINK_H
