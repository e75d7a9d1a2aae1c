#ifndef CIPPLCDRIVERCALLBACK_H
#define CIPPLCDRIVERCALLBACK_H

// The worker's end of the driver pipes. As the worker's TCP hook it sees
// every command line the driver sends while the worker waits, checks its
// fields and keeps it as the pending command of its kind (a newer one
// replaces it) until the worker thread takes it; it answers a session list
// at once, and a read at once when the tag cache holds the value. It owns
// that cache, the one member the driver's poll thread also reads.
//
// Everything but the cache runs in the worker thread: the pipe input is
// served from within the hook's own waits, and only the worker takes and
// clears pending commands, so none of it needs a lock.

#include "ciphooks.h"
#include "ciplogix.h"
#include "lgxdatacache.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CipPlcDriverCallback : public CipTcpCallback
{
public:
    CipPlcDriverCallback();
    ~CipPlcDriverCallback() override;

    // Receives one command line and hands it on by its code; an incomplete
    // line, a line that does not check out and an unknown code get no reply.
    void serverPipeOnReceive(int pipe) override;

    // The write command belongs to the workers that can write; here it is
    // ignored and never answered.
    virtual void serverPipeOnReceiveDriverWriteCmd(int pipe);
    // Keeps a read pending, or answers it from the cache when the key of
    // its tag and count is there.
    virtual void serverPipeOnReceiveDriverReadCmd(int pipe);
    virtual void serverPipeOnReceiveDriverReadArrayElementCmd(int pipe);
    virtual bool hasDriverWriteCmd() const;
    virtual void clearDriverWriteCmd();
    virtual bool hasDriverReadArrayElementCmd() const;
    virtual void clearDriverReadArrayElementCmd();

    // Reads the pipe until a line feed ends what came, the buffer is full or
    // nothing more is there; true with cmdLen() set for a whole line.
    bool recvCmd(int pipe);
    const char *cmdBuf() const;
    int cmdLen() const;
    void serverPipeOnReceiveDriverIpSettingChangedCmd(int pipe);

    bool hasDriverSetSessionCmd() const;
    bool hasDriverReadCmd() const;
    bool hasDriverIpSettingChangedCmd() const;

    // The pending session list, tag to count (a tag named twice keeps its
    // later count), or in line order. `ok` is set true.
    QHash<QString, int> driverSetSessionCmd2(bool *ok) const;
    QList<LgxReadCmd> driverSetSessionCmd(bool *ok) const;
    // The pending commands' fields. The outputs are written as far as the
    // fields parsed, also when the result says they did not all parse.
    LgxReadCmd driverReadCmd(int &pipe, quint16 &tid, bool *ok) const;
    bool driverReadArrayElementsCmd(int &pipe, quint16 &tid, QString &arrayTag, QString &elementSuffix,
                                    _LGX_Data_Type &type, int &count, int &arrayCount, int &byteOffset) const;
    bool driverIpSettingChangedCmd(int &pipe, quint16 &tid, QString &ip, quint16 &port) const;

    void clearDriverSetSessionCmd();
    void clearDriverReadCmd();
    void clearDriverIpSettingChangedCmd();

    // Replies on the worker end of `pipe`; true when the whole line went
    // out. A line that does not fit is not sent, and nothing retries.
    bool sendSetSessionRsp(int pipe, quint16 tid, bool ok);
    bool sendDriverReadRsp(int pipe, quint16 tid, const QByteArray &data);
    bool sendDriverReadFailRsp(int pipe, quint16 tid, const QString &error);
    bool sendDriverReadArrayElementRsp(int pipe, quint16 tid, const QByteArray &data);
    bool sendDriverReadArrayElementFailRsp(int pipe, quint16 tid, const QString &error);
    bool sendDriverWriteOkRsp(int pipe, quint16 tid);
    bool sendDriverWriteFailRsp(int pipe, quint16 tid, const QString &error);
    bool sendDriverIpSettingChangedOkRsp(int pipe, quint16 tid);
    bool sendDriverIpSettingChangedFailRsp(int pipe, quint16 tid, const QString &error);

    // The tag cache; safe from any thread.
    bool cacheValue(const QString &key, QByteArray &value) const;
    bool cacheValue(const QString &key, QByteArray &value, int offset) const;
    bool cacheContains(const QString &key) const;
    void cacheInsert(const QString &key, const QByteArray &value);
    void cacheRefuse(const QString &key, const QString &text);
    bool cacheRefusal(const QString &key, QString &text) const;
    void cacheClear();

protected:
    // Keeps the received line's fields in `pending`, replacing what was
    // there, with the code field turned into the pipe's number; clears it,
    // false, when the line does not have exactly `fieldCount` fields.
    bool saveDriverCmd(QStringList &pending, int pipe, int fieldCount) const;

private:
    // Keeps the session list of the received line; `tid` is set once the
    // line has the fields to carry one. False when it is not accepted.
    bool saveDriverSetSessionCmd(quint16 &tid);
    // Sends the reply packed into the reply buffer.
    bool sendReply(int pipe, int length);

    class Impl;
    std::unique_ptr<Impl> d;
};

#endif // CIPPLCDRIVERCALLBACK_H
