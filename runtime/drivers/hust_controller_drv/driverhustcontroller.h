#ifndef DRIVERHUSTCONTROLLER_H
#define DRIVERHUSTCONTROLLER_H

#include "driverbase.h"
#include "driverchanneluser.h"
#include "hustsessiongate.h"

#include "communicatorcommand.h"

#include <QByteArray>
#include <QMutex>
#include <QRegExp>
#include <QStringList>

#include <atomic>

class DriverHustControllerReaderWriter;
class HustGCodeprotocol;
class QThread;

// HUST CNC controllers on an RS-232 line (hustframes.h). The driver keeps
// one list of double-word keys for the whole session of a screen, at most
// 99; its thread object (DriverHustControllerReaderWriter) streams them
// from the controller on the driver's worker thread and hands back each
// value set, the block cache. Reads are answered from the cache and wait
// for it within 1200 ms; writes go to the thread object and return at
// once, bit writes of "B" addresses also land in the cache at once unless
// "WriteBitDirectDisable0" holds 1.
//
// A command that brings keys the session lacks grows the list and reads
// empty; the next read starts the stream. One cycle of the stream is asked
// for each time the poll loop reaches the command at the pacing position,
// or, in a session holding one of double words 12001-12006 or 12021-12026,
// at each read of such a command, whose next read then waits for fresh
// values.
//
// Six reserved names lead to the G-code program transfer of
// HustGCodeprotocol on the same worker thread; while a transfer runs every
// other read gives nothing at once.
//
// Only the panel runtime (the application property "wxr_env") gets the
// worker; elsewhere the driver answers its identity only.
class DriverHustController : public DriverBase, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    // How a read waits for the cache: passes of checks, a pause after each
    // check and after each pass: 5 x (22 x 10 + 20) = 1200 ms.
    static constexpr int WaitPasses = 5;
    static constexpr int ChecksPerPass = 22;
    static constexpr int CheckPauseMs = 10;
    static constexpr int PassPauseMs = 20;
    static constexpr int ReadBudgetMs = WaitPasses * (ChecksPerPass * CheckPauseMs + PassPauseMs);
    // The error flag stays set through this many further calls of the
    // countdown.
    static constexpr int ErrorCountdown = 50;

    DriverHustController();
    ~DriverHustController() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;
    bool hasError() override;
    QString getLastError() override;

    bool isSupportSessionCommand() override { return true; }
    void setSessionCommand(QList<CommunicatorCommand> commands) override;
    void clearSessionCommand() override;

    // Stops the worker thread; the next read or write starts it again on
    // the channel it is given.
    void releaseChannel(AbstractDeviceInterface *channel) override;

    QStringList sessionKeys() const;
    QByteArray blockData() const;
    // Null outside the panel runtime.
    DriverHustControllerReaderWriter *readerWriter() const { return m_readerWriter; }
    // Null until the first use of a G-code name.
    HustGCodeprotocol *gcodeProtocol() const { return m_gcodeProtocol; }

signals:
    // An immediate read of `keys` into `*response`; the caller waits.
    void getAddrValRightaway(QStringList keys, QByteArray *response);
    void startLoopRead(QStringList keys);
    void showOverflowMsg(int num);
    void writeDWord(QString address, int dwordLength, QByteArray writeData);
    void writeBit(QString address, bool val);
    void loopRead();

public slots:
    // A new block cache from the thread object, in the worker thread.
    void updateDWordByteArray(QByteArray DWordByteArray);

private slots:
    void setReadTimeOutError();
    void setWriteDWordError();
    void setWriteBitError();
    void stopLoopReadForGCode();
    void startLoopReadForGCode();

private:
    // Starts the worker once; false while its thread cannot run.
    bool startWorker(AbstractDeviceInterface *channel);
    void initGCodeController();
    // The countdown that lets an error stand through ErrorCountdown + 1
    // further calls before it clears.
    void countDownError();
    void setError(const QString &text);

    QByteArray readBlock(const CommunicatorCommand &command);
    QByteArray readBit(const CommunicatorCommand &command);
    bool writeDoubleWords(const CommunicatorCommand &command, const QByteArray &data);
    void writeBitThrough(const CommunicatorCommand &command, bool value);
    void pace(int pos, int sessionSize, bool freshMode, bool freshCommand);
    void askForCycle();

    void setWriteByteError();
    void setWriteWordError();
    void setReadCommandNotSupportError(CommunicatorCommand::DataType type);
    void setWriteASCOIError();

    mutable QMutex m_errorLock;
    bool m_errorFlag = false;
    int m_errorCountdown = ErrorCountdown;
    QString m_lastError;

    mutable QMutex m_addrListMutex;
    QStringList m_sessionDWAddrList;
    mutable QMutex m_blockDataMutex;
    QByteArray m_currentBlockData;
    bool m_blockDataUpdated = true;

    DriverHustControllerReaderWriter *m_readerWriter = nullptr;
    QThread *m_workerThread = nullptr;
    bool m_threadStarted = false;
    std::atomic<bool> isStartLoopRead{false};
    HustSessionGate m_sessionGate;
    HustGCodeprotocol *m_gcodeProtocol = nullptr;
    std::atomic<bool> m_gcodeTransferring{false};

    const QRegExp m_d1200Pattern;
    const QRegExp m_d1202Pattern;
    int m_pacingMissCount = 0;
    int m_pacingIndex = 0;
    std::atomic<bool> m_writeBitDirectDisable{false};
};

#endif // DRIVERHUSTCONTROLLER_H
