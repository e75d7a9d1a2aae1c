#ifndef EIPWORKER_H
#define EIPWORKER_H

// The thread that owns the EtherNet/IP session and the class 3 connection
// to one Logix controller. It keeps the tags of the driver's session list
// fresh in the tag cache, cycle after cycle, and between two refreshes
// answers the driver's read, array element read, write and address change
// commands that arrive on the pipes. It opens the connection when it needs
// one and again after a failure; a refusal of the controller for a tag
// keeps the connection and the error state. Any other failure closes it: a
// request left unanswered (or answered damaged) by a controller that
// answered since the last such failure fails alone with LgxPipe::NoAnswer
// on a new connection opened at once; otherwise the error state rises, and
// the next connection is paced. A failure reply while that state is down
// concerns the command's tag alone.
//
// Driver threads use only the pipes' client ends, the cache and the error
// state; everything else runs in the worker thread.

#include "ciplogix.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class CipPlcDriverCallback;
class CipTcpCallback;

class EipWorker : public QThread
{
public:
    EipWorker(CipPlcDriverCallback *pipes, const QString &ip, unsigned short port, unsigned long timeoutMs);
    EipWorker(CipPlcDriverCallback *pipes, const QString &ip, unsigned short port, unsigned long timeoutMs,
              const std::vector<unsigned char> &routePath);
    // Leaves the connection to the pipe server, whose end closes it.
    ~EipWorker() override;

    void setCPDC(CipPlcDriverCallback *pipes);
    // run() returns at its next idle check, at the latest after the cycle.
    void stop();

    // Driver side.
    int sendCmd(int pipe, const char *data, int len);
    int recvRsp(int pipe, char *buffer, int size, bool *complete);
    // The pipes' driver ends, for a client that keeps its own TIDs.
    CipTcpCallback *pipes() const;
    bool cacheValue(const QString &key, QByteArray &value) const;
    bool cacheValue(const QString &key, QByteArray &value, int offset) const;
    bool hasErr() const;
    QString errStr() const;
    // Whether the session and connection with the controller are open, or
    // a new one takes the place of one closed on a request that failed
    // alone; safe from any thread.
    bool isConnected() const;

protected:
    void run() override;

    // `lost` becomes true when the command closed the connection or could
    // not open it; `servedTag` names a tag it asked the controller for.
    virtual bool processDriverReadCmd(bool *lost, QString *servedTag);
    virtual bool processDriverReadArrayElementCmd(bool *lost, QString *servedTag);
    // Only the workers that write answer writes; this one does nothing.
    virtual bool processDriverWriteCmd(QString *servedTag, bool *lost);
    bool processDriverIpSettingChangedCmd();

    // Opens the session and the connection, unless the last failures in a
    // row ask for a pause first; false with the error set.
    bool openConnection();
    void closeConnection();
    bool connectionIsOpened() const;

    bool updateCache(const QString &tag, int count, bool *lost);
    // The value without touching the cache; empty on failure.
    QByteArray readFromPLC(const QString &tag, int count, bool *lost);
    bool writeToPLC(const QString &tag, _LGX_Data_Type type, const QByteArray &data, unsigned short count,
                    bool *lost);

    bool sessionReadCmdHashContains(const QString &tag) const;
    int sessionReadCmdHashValue(const QString &tag) const;

    // Waits for driver input up to ms, serves what came and returns.
    void sleep(unsigned long ms);
    void setErrStr(const QString &text);
    // The text of a failure reply that leaves the error state alone.
    void setRefusalText(const QString &text);

    // After a write: when the tag's value is cached under its session count,
    // reads it again into the cache. Replies 03, or 83 with the error text
    // when the refresh failed.
    bool updateCacheAfterWrite(int pipe, quint16 tid, const QString &tag, bool *lost);
    bool updateCacheAfterWriteWithoutReply(int pipe, const QString &tag, bool *lost);
    // The refresh after a successful write of `tag`, replying as above; an
    // element of an array that is cached whole refreshes the whole array.
    // `arrayElement` captures the array's own name.
    // Both outputs as a command starts: nothing lost, no tag read.
    static void startCommand(bool *lost, QString *servedTag);
    // Success replies; each clears the error flag first.
    bool replyRead(int pipe, quint16 tid, const QByteArray &value);
    bool replyReadArrayElements(int pipe, quint16 tid, const QByteArray &value);
    bool replyWriteOk(int pipe, quint16 tid);
    // Opens the connection for a write unless it is open; on failure replies
    // 83 with the error text and sets `lost`.
    bool connectForWrite(int pipe, quint16 tid, bool *lost);
    // Both client ends of the pipes wait at most this long.
    void setClientPipeTimeouts(unsigned long ms);
    bool refreshAfterWrite(int pipe, quint16 tid, const QString &tag, const QRegularExpression &arrayElement,
                           QString *servedTag, bool *lost);

private:
    enum class Served { Nothing, Write, Read, ReadArrayElements, IpSettingChanged };

    Served serveOneCommand(bool *lost, QString *servedTag);
    // Opens the connection unless it is open; on failure sends the
    // command's failure reply and sets `lost`.
    bool connectOrFail(bool *lost, const std::function<void()> &replyFailure);
    void initSession();
    void refreshCycle();
    void clearErr();
    bool tryOpenConnection();
    void failed(bool *lost);
    void answered();
    // Closes the connection and the session; the driver's connected state
    // stays as it is.
    void dropConnection();
    // Whether the library's last error refuses the tag alone.
    static bool isTagRefusal();
    bool readTag(const QString &tag, int count, QByteArray &value, bool *lost);

    class Impl;
    std::unique_ptr<Impl> d;
};

// The originator serial number of a new connection: unique within the
// process and, from a random start, unlikely to meet another process's.
uint32_t NextOriginatorSerialNumber();

#endif // EIPWORKER_H
