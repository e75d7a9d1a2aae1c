#ifndef LOGIXDRIVER_H
#define LOGIXDRIVER_H

// What the CompactLogix and Micro800 drivers share: the array definitions
// of the project, the EtherNet/IP worker made at the first access, the
// read and write exchanges on its pipes, the cache lookups, the session
// read list handed to the worker, address changes, and the read attempt
// loop with the error texts that name the command. A plug-in adds its
// address forms, its type table and its worker.

#include "driverbase.h"
#include "eipworker.h"
#include "lgxdatacache.h"
#include "lgxpipeclient.h"
#include "logixaddress.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class LogixDriver : public DriverBase
{
    Q_OBJECT
    // Its exchanges run on the EtherNet/IP worker's thread, not the caller's:
    // it tells its refusals itself.
    Q_CLASSINFO("DriverTransport", "own")

public:
    // `arrayPattern` recognises an array element: captures 1 the prefix
    // symbol, 2 the element's name with its indices, 3 the array's name and
    // 4 the index list; matched without regard to case.
    LogixDriver(const DriverIdentity &identity, const LogixTypeTable &types, const char *arrayPattern,
                QObject *parent = nullptr);
    // Stops the worker and waits for its thread.
    ~LogixDriver() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool isSupportSessionCommand() override { return true; }
    void setSessionCommand(QList<CommunicatorCommand> list) override;
    bool deviceSettingChanged(const DeviceSetting *setting) override;
    // The worker's connection, not the link's channel, which it never opens;
    // connected while there is no worker yet.
    bool isConnected(AbstractDeviceInterface *channel) override;

    // Loads the link's array definitions once; false with the error set.
    bool readDB(AbstractDeviceInterface *channel);
    bool arrayDefined(const QString &name) const { return m_arrayDefs.contains(name); }
    // The definition, all zero when there is none.
    LgxArrayDef arrayDefinition(const QString &name) const { return m_arrayDefs.value(name); }
    // The list the worker is to keep fresh for these commands.
    QList<LgxReadCmd> sessionReadList(const QList<CommunicatorCommand> &list) const;

    const LogixTypeTable &types() const { return m_types; }
    // The element an address names, when it is one.
    bool matchArrayElement(const QString &address, LogixArrayElement &element) const;
    EipWorker *worker() const { return m_worker.get(); }

protected:
    // A row of custom_tag_table that defines an array: its upper-cased name
    // and dimensions; false for any other row.
    virtual bool parseArrayDefinition(const QString &row, QString &name, LgxArrayDef &def) const = 0;
    // Called once the rows are read, for what else a plug-in takes of them.
    virtual void rowsLoaded(unsigned char cpuSlot) { Q_UNUSED(cpuSlot) }
    virtual std::unique_ptr<EipWorker> createWorker(const QString &ip, quint16 port, unsigned long timeoutMs) = 0;
    // One read attempt: the value before it is fitted to the command.
    virtual QByteArray readData(const CommunicatorCommand &command) = 0;
    // The write after loading and the worker's start; false with the error
    // set (prefixed with the command or not, as the form decides).
    virtual bool writeData(const CommunicatorCommand &command, const QByteArray &data) = 0;
    // Adds the session entries of one command that is no array element.
    virtual void addSessionEntries(const CommunicatorCommand &command, QSet<QString> &keys,
                                   QList<LgxReadCmd> &list) const = 0;

    // The cached value of `tag` read with `count` elements, or the worker's
    // read of it. Empty with the error set on failure.
    QByteArray cachedOrDirect(const QString &tag, int count);
    bool cacheValue(const QString &tag, int count, QByteArray &value) const;
    // byteCount bytes of the element, from the whole array when it is
    // defined, else read as a tag of its own.
    QByteArray readArray(const LogixArrayElement &element, int byteCount);
    QByteArray directRead(const QString &tag, int count);
    QByteArray directReadArrayElements(const QString &arrayName, const QString &suffix, int type, int count,
                                       int wholeCount, int offset);
    // Sends the write line that `pack` makes; false with the error set.
    bool directWrite(const LgxPipeClient::Packer &pack);

    // Adds (tag, count) unless that key is listed already.
    static void addEntry(const QString &tag, int count, QSet<QString> &keys, QList<LgxReadCmd> &list);
    // The session entry of an array element: the whole array when it is
    // defined, else the element with the elements the command spans.
    void addArrayEntry(const LogixArrayElement &element, const CommunicatorCommand &command, QSet<QString> &keys,
                       QList<LgxReadCmd> &list) const;

    // The whole-value entry of an address with its prefix before the name.
    static void addWholeValueEntry(const CommunicatorCommand &command, QSet<QString> &keys, QList<LgxReadCmd> &list);
    // Tag and type of a whole value; false with "invalid address" when the
    // address has no "0:" after a prefix of three letters or more.
    bool wholeValueTarget(const QString &address, QString &tag, int &type);
    // Tag and type of an element write, and the value padded to whole
    // elements, at least one; false with "invalid address" for a type
    // without an element size.
    bool elementWriteTarget(const LogixArrayElement &element, QByteArray &value, QString &tag, int &type);

    // Sets the error of a failure reply of the worker: the connection's, a
    // request the controller left unanswered (which the link judges; not
    // tried again), or a refusal of the command's tag alone.
    void failedReply(const QString &error);
    // Lead the error with the access and the address; its kind stays.
    void appendCmdToReadCommError(const CommunicatorCommand &command);
    void appendCmdToWriteCommError(const CommunicatorCommand &command);

private:
    // Makes the worker when there is none and passes what was handed over
    // before it ran; false with the worker's error.
    bool initWorker(AbstractDeviceInterface *channel);
    // Loading, the worker, and whether its error lets the access go on.
    bool prepareAccess(AbstractDeviceInterface *channel);
    // One exchange on the command pipe. No reply within the pipe's
    // time-out, or a line too long to send, is an error of its own.
    bool exchangeCommand(const LgxPipeClient::Packer &pack, QByteArray &reply);
    bool notifyWorkerDeviceSettingChanged(const QString &ip, quint16 port);
    void dropStaleValues();
    // Under m_handover.
    bool sendSetSessionCmd(const QList<CommunicatorCommand> &list);

    const LogixTypeTable m_types;
    const QRegularExpression m_array;
    const QString m_connectionName;
    bool m_definitionsLoaded = false;
    QHash<QString, LgxArrayDef> m_arrayDefs;

    // Made and deleted by the poll thread; read under m_handover elsewhere.
    std::unique_ptr<EipWorker> m_worker;
    std::unique_ptr<LgxPipeClient> m_pipes;
    // A worker in error with no session list polls nothing, so nothing but
    // a command clears its error: such a worker is asked, past its cache,
    // rather than failed blind. One that polls clears the error itself once
    // it is connected again, and until then its cache would be stale.
    bool m_bypassCache = false;
    std::atomic<bool> m_sessionPolled{false};
    // The values a polling worker cached came over the connection it lost:
    // handing it its list again drops them, so that after the reconnect no
    // value of before the loss passes for a fresh one. Once per loss.
    bool m_staleValuesDropped = false;

    // Guards the worker's existence for other threads, what setSessionCommand
    // and deviceSettingChanged leave for the worker's start, and the session
    // pipe's exchange.
    mutable std::mutex m_handover;
    QList<CommunicatorCommand> m_pendingSession;
    QList<CommunicatorCommand> m_sessionInForce;
    QString m_pendingIp;
    quint16 m_pendingPort = 0;
};

#endif // LOGIXDRIVER_H
