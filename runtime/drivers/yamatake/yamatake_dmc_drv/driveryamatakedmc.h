#ifndef DRIVERYAMATAKEDMC_H
#define DRIVERYAMATAKEDMC_H

#include "dmc50address.h"
#include "dmc50pollingthread.h"
#include "driverbase.h"
#include "driverchanneluser.h"

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <memory>

class CSVImExporter;

// Yamatake DMC50 controllers on a serial line, in the RN and WN frames of
// CPL (dmc50cpl.h). The driver never talks on the line itself: on its
// first call it loads the registers the project defines for its link and
// starts a PollingThread that owns the channel, with the stations' retries
// as the project configures them. Reads are answered from the
// thread's cache, or wait for the registers the thread fetches; writes
// queue their registers for the thread and wait for the controller's
// answer to them. Registers outside the project's
// table are read as zero and never written.
//
// Addresses: "PA" or "NA" forms of a 32-bit register (dmc50address.h), a
// bit with "." and its number. Bytes, words, double words and texts are
// served in the registers that hold them, least significant byte first (a
// 16-bit tag is the low half of its register); bits by reading their
// registers and, for writes, writing them back changed. The names
// "INITDRV", "LOWLATENCY" (rows that mark a controller for the low-latency
// mode), "WRITE_QUE_SIZE" (the pairs waiting for the station) and the
// program-transfer tags "VVT_" are answered by the driver, the last through
// its CSVImExporter (csvimexporter.h).
class DriverYamatakeDmc : public DriverBase, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    // One access covers at most this many registers (the block size).
    static constexpr int MaxRegistersPerAccess = 256;

    DriverYamatakeDmc();
    ~DriverYamatakeDmc() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

    // Stops the polling thread; the next read or write starts it again.
    void releaseChannel(AbstractDeviceInterface *channel) override;

    bool isSupportSessionCommand() override { return true; }
    void setSessionCommand(QList<CommunicatorCommand> commands) override;
    void clearSessionCommand() override;

    // What the program transfer of the "VVT_" tags builds on, once the
    // first read or write has started the polling thread.
    //
    // `n` registers of `station` from `start`, 4 bytes each; empty when
    // they could not be had. Safe beside the link's calls (the transfer
    // reads from a thread of its own): given `why`, the reason of a failure
    // goes there, the driver's error stays untouched, and a station in
    // error is waited for (within the budget) instead of failing at once.
    QByteArray readDwords(quint8 station, quint32 start, int n, QString *why = nullptr);
    // Writes the registers of `bytes` (4 each, least significant byte
    // first) from `address` on; false, queueing nothing, when one is not in
    // the project, the queue would pass its bound or the station is in
    // error. Given `why` (the transfer), the registers are queued and the
    // call returns, a write that does not reach the controller counting
    // among lostWrites(); without (the link's writes), it returns once the
    // controller answered the write's frames: false when it refused one
    // (an address refused, with the controller's end code) or did not
    // answer. `why` as for readDwords.
    bool writeDwords(quint8 station, quint32 address, const QByteArray &bytes, QString *why = nullptr);
    // The register writes waiting for `station`, and those that failed to
    // reach it since the polling thread started.
    int writeQueueSize(quint8 station) const;
    quint64 lostWrites(quint8 station) const;
    // While a program is read from the controller, ordinary reads fail.
    void setTransferBusy(bool busy) { m_transferBusy = busy; }
    const Dmc50AddressTable &addressTable() const { return m_table; }

private:
    bool ensureInitialized(AbstractDeviceInterface *channel);
    bool loadProject(AbstractDeviceInterface *channel);
    void startPollingThread(AbstractDeviceInterface *channel);
    bool writeOnce(quint8 station, const CommunicatorCommand &command, const QByteArray &data);
    QByteArray readBits(quint8 station, const QString &address, int count);
    // The n registers from `start` a bit write changes, as the controller
    // will hold them once the waiting writes are sent; empty with the error
    // set when one is not in the project or does not come.
    QByteArray registersToChange(quint8 station, quint32 start, int n);
    bool writeBits(quint8 station, const QString &address, const QByteArray &bits, int count);
    QByteArray queueSizeValue(quint8 station, const CommunicatorCommand &command) const;
    // A run of `n` registers one access may cover; false, the error set,
    // otherwise.
    bool checkRun(quint8 station, quint32 start, quint64 n, QString *why = nullptr);
    // The driver's error, or `why` when the caller gave one: the station
    // fails, or the controller refused the register.
    void fail(const QString &text, QString *why);
    void refuse(const QString &text, QString *why);
    // Whether the thread's answer brought the values; else the reason as
    // fail() or refuse() tells it.
    bool answered(PollingThread::Answer answer, const QString &reason, quint8 station, quint32 start, QString *why);
    CSVImExporter *exporter();
    void endTransfer();

    bool m_initialized = false;
    quint8 m_defaultStation = 1;
    Dmc50AddressTable m_table;
    // The stations' retries as their nodes are configured.
    Dmc50Retries m_retries;
    std::unique_ptr<PollingThread> m_thread;
    QList<CommunicatorCommand> m_pendingSessionCommands;
    std::atomic<bool> m_transferBusy{false};
    // Made on the first "VVT_" tag; ended before the polling thread, whose
    // services its jobs use.
    std::unique_ptr<CSVImExporter> m_exporter;
};

#endif // DRIVERYAMATAKEDMC_H
