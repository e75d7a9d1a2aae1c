#include "cipplcdrivercallback.h"

#include "lgxpipe.h"
#include "lgxpipefields.h"

#include <QDebug>

#include <cstring>

using LgxPipeField::parseDecimal;
using LgxPipeField::parseNumber;
using LgxPipeField::parseTid;
using LgxPipeField::parseType;

class CipPlcDriverCallback::Impl
{
public:
    // The received line, trimmed, split at every tab with empty fields kept.
    QStringList fields() const
    {
        return QString::fromLatin1(command, commandLength).trimmed().split(QLatin1Char('\t'));
    }

    // One spare byte keeps a whole buffer's line followed by a zero.
    char command[LgxPipe::BufferSize + 1] = {};
    int commandLength = 0;
    // What the last receive wrote, whole line or not.
    int received = 0;
    char reply[LgxPipe::BufferSize] = {};

    QStringList pendingSetSession;
    QStringList pendingRead;
    QStringList pendingReadArrayElements;
    QStringList pendingIpSettingChanged;

    LgxDataCache cache;
};

CipPlcDriverCallback::CipPlcDriverCallback()
    : d(new Impl)
{
}

CipPlcDriverCallback::~CipPlcDriverCallback() = default;

bool CipPlcDriverCallback::recvCmd(int pipe)
{
    std::memset(d->command, 0, size_t(d->received));
    d->commandLength = 0;
    bool complete = false;
    d->received = qMax(0, recvServerPipeUntilLF(pipe, d->command, LgxPipe::BufferSize, &complete));
    if (!complete)
        return false;
    d->commandLength = d->received;
    return true;
}

const char *CipPlcDriverCallback::cmdBuf() const
{
    return d->command;
}

int CipPlcDriverCallback::cmdLen() const
{
    return d->commandLength;
}

void CipPlcDriverCallback::serverPipeOnReceive(int pipe)
{
    if (!recvCmd(pipe))
        return;
    const QByteArray line(d->command, d->commandLength);
    const int tab = line.indexOf('\t');
    bool ok = false;
    const uint number = line.left(tab < 0 ? line.size() : tab).trimmed().toUInt(&ok, 16);
    switch (ok ? int(number & 0xFF) : -1) {
    case LgxPipe::SetSession: {
        quint16 tid = 0;
        const bool accepted = saveDriverSetSessionCmd(tid);
        // TID 0000 is kept but never answered.
        if (tid != 0)
            sendSetSessionRsp(pipe, tid, accepted);
        break;
    }
    case LgxPipe::Read:
        serverPipeOnReceiveDriverReadCmd(pipe);
        break;
    case LgxPipe::Write:
        serverPipeOnReceiveDriverWriteCmd(pipe);
        break;
    case LgxPipe::ReadArrayElements:
        serverPipeOnReceiveDriverReadArrayElementCmd(pipe);
        break;
    case LgxPipe::IpSettingChanged:
        serverPipeOnReceiveDriverIpSettingChangedCmd(pipe);
        break;
    default:
        qDebug("%s:%d:%s", __FILE__, __LINE__, line.trimmed().constData());
        break;
    }
}

bool CipPlcDriverCallback::saveDriverCmd(QStringList &pending, int pipe, int fieldCount) const
{
    pending = d->fields();
    if (pending.size() != fieldCount) {
        pending.clear();
        return false;
    }
    pending[0] = QString::number(pipe);
    return true;
}

bool CipPlcDriverCallback::saveDriverSetSessionCmd(quint16 &tid)
{
    QStringList &pending = d->pendingSetSession;
    pending = d->fields();
    if (pending.size() >= LgxPipe::MinSetSessionFieldCount && parseTid(pending.at(1), tid)) {
        pending.erase(pending.begin(), pending.begin() + 2);
        if (pending.size() % 2 == 0)
            return true;
    }
    pending.clear();
    return false;
}

void CipPlcDriverCallback::serverPipeOnReceiveDriverWriteCmd(int)
{
}

void CipPlcDriverCallback::serverPipeOnReceiveDriverReadCmd(int pipe)
{
    if (!saveDriverCmd(d->pendingRead, pipe, LgxPipe::ReadFieldCount))
        return;
    int fromPipe = 0;
    quint16 tid = 0;
    bool ok = false;
    const LgxReadCmd read = driverReadCmd(fromPipe, tid, &ok);
    if (!ok) {
        clearDriverReadCmd();
        return;
    }
    const QString key = LgxDataCache::keyFrom(read.tag, read.count);
    QByteArray value;
    QString refusal;
    if (cacheValue(key, value)) {
        sendDriverReadRsp(fromPipe, tid, value);
        clearDriverReadCmd();
    } else if (cacheRefusal(key, refusal)) {
        sendDriverReadFailRsp(fromPipe, tid, refusal);
        clearDriverReadCmd();
    }
}

void CipPlcDriverCallback::serverPipeOnReceiveDriverReadArrayElementCmd(int pipe)
{
    saveDriverCmd(d->pendingReadArrayElements, pipe, LgxPipe::ReadArrayElementsFieldCount);
}

void CipPlcDriverCallback::serverPipeOnReceiveDriverIpSettingChangedCmd(int pipe)
{
    saveDriverCmd(d->pendingIpSettingChanged, pipe, LgxPipe::IpSettingChangedFieldCount);
}

bool CipPlcDriverCallback::hasDriverWriteCmd() const
{
    return false;
}

void CipPlcDriverCallback::clearDriverWriteCmd()
{
}

bool CipPlcDriverCallback::hasDriverSetSessionCmd() const
{
    return !d->pendingSetSession.isEmpty();
}

bool CipPlcDriverCallback::hasDriverReadCmd() const
{
    return !d->pendingRead.isEmpty();
}

bool CipPlcDriverCallback::hasDriverReadArrayElementCmd() const
{
    return !d->pendingReadArrayElements.isEmpty();
}

bool CipPlcDriverCallback::hasDriverIpSettingChangedCmd() const
{
    return !d->pendingIpSettingChanged.isEmpty();
}

QHash<QString, int> CipPlcDriverCallback::driverSetSessionCmd2(bool *ok) const
{
    QHash<QString, int> counts;
    for (const LgxReadCmd &entry : driverSetSessionCmd(ok))
        counts.insert(entry.tag, entry.count);
    return counts;
}

QList<LgxReadCmd> CipPlcDriverCallback::driverSetSessionCmd(bool *ok) const
{
    const QStringList &pending = d->pendingSetSession;
    QList<LgxReadCmd> list;
    for (int i = 0; i + 1 < pending.size(); i += 2)
        list.append(LgxReadCmd(pending.at(i), pending.at(i + 1).toInt()));
    if (ok)
        *ok = true;
    return list;
}

LgxReadCmd CipPlcDriverCallback::driverReadCmd(int &pipe, quint16 &tid, bool *ok) const
{
    const QStringList &fields = d->pendingRead;
    int count = 0;
    const bool parsed = fields.size() == LgxPipe::ReadFieldCount && parseDecimal(fields.at(0), pipe)
                        && parseTid(fields.at(1), tid) && parseDecimal(fields.at(3), count);
    if (ok)
        *ok = parsed;
    return parsed ? LgxReadCmd(fields.at(2), count) : LgxReadCmd();
}

bool CipPlcDriverCallback::driverReadArrayElementsCmd(int &pipe, quint16 &tid, QString &arrayTag,
                                                      QString &elementSuffix, _LGX_Data_Type &type, int &count,
                                                      int &arrayCount, int &byteOffset) const
{
    const QStringList &fields = d->pendingReadArrayElements;
    if (fields.size() != LgxPipe::ReadArrayElementsFieldCount || !parseDecimal(fields.at(0), pipe)
        || !parseTid(fields.at(1), tid))
        return false;
    arrayTag = fields.at(2);
    elementSuffix = fields.at(3);
    return parseType(fields.at(4), type) && parseDecimal(fields.at(5), count)
           && parseDecimal(fields.at(6), arrayCount) && parseDecimal(fields.at(7), byteOffset);
}

bool CipPlcDriverCallback::driverIpSettingChangedCmd(int &pipe, quint16 &tid, QString &ip, quint16 &port) const
{
    const QStringList &fields = d->pendingIpSettingChanged;
    if (fields.size() != LgxPipe::IpSettingChangedFieldCount || !parseDecimal(fields.at(0), pipe)
        || !parseTid(fields.at(1), tid))
        return false;
    ip = fields.at(2);
    return parseNumber(fields.at(3), 10, port);
}

void CipPlcDriverCallback::clearDriverSetSessionCmd()
{
    d->pendingSetSession.clear();
}

void CipPlcDriverCallback::clearDriverReadCmd()
{
    d->pendingRead.clear();
}

void CipPlcDriverCallback::clearDriverReadArrayElementCmd()
{
    d->pendingReadArrayElements.clear();
}

void CipPlcDriverCallback::clearDriverIpSettingChangedCmd()
{
    d->pendingIpSettingChanged.clear();
}

bool CipPlcDriverCallback::sendReply(int pipe, int length)
{
    return length > 0 && sendServerPipe(pipe, d->reply, length) == length;
}

bool CipPlcDriverCallback::sendSetSessionRsp(int pipe, quint16 tid, bool ok)
{
    return sendReply(pipe, LgxDriverPackSetSessionRsp(d->reply, sizeof d->reply, tid, ok));
}

bool CipPlcDriverCallback::sendDriverReadRsp(int pipe, quint16 tid, const QByteArray &data)
{
    return sendReply(pipe, LgxDriverPackReadRsp(d->reply, sizeof d->reply, tid, data));
}

bool CipPlcDriverCallback::sendDriverReadFailRsp(int pipe, quint16 tid, const QString &error)
{
    return sendReply(pipe, LgxDriverPackReadFailRsp(d->reply, sizeof d->reply, tid, error));
}

bool CipPlcDriverCallback::sendDriverReadArrayElementRsp(int pipe, quint16 tid, const QByteArray &data)
{
    return sendReply(pipe, LgxDriverPackReadArrayElementRsp(d->reply, sizeof d->reply, tid, data));
}

bool CipPlcDriverCallback::sendDriverReadArrayElementFailRsp(int pipe, quint16 tid, const QString &error)
{
    return sendReply(pipe, LgxDriverPackReadArrayElementFailRsp(d->reply, sizeof d->reply, tid, error));
}

bool CipPlcDriverCallback::sendDriverWriteOkRsp(int pipe, quint16 tid)
{
    return sendReply(pipe, LgxDriverPackWriteRsp(d->reply, sizeof d->reply, tid));
}

// A failure is always sent as one, even with an empty text.
bool CipPlcDriverCallback::sendDriverWriteFailRsp(int pipe, quint16 tid, const QString &error)
{
    return sendReply(pipe, LgxDriverPackFailRsp(d->reply, sizeof d->reply, LgxPipe::Write, tid, error));
}

bool CipPlcDriverCallback::sendDriverIpSettingChangedOkRsp(int pipe, quint16 tid)
{
    return sendReply(pipe, LgxDriverPackIpSettingChangedRsp(d->reply, sizeof d->reply, tid));
}

bool CipPlcDriverCallback::sendDriverIpSettingChangedFailRsp(int pipe, quint16 tid, const QString &error)
{
    return sendReply(pipe, LgxDriverPackFailRsp(d->reply, sizeof d->reply, LgxPipe::IpSettingChanged, tid, error));
}

bool CipPlcDriverCallback::cacheValue(const QString &key, QByteArray &value) const
{
    return d->cache.value(key, value);
}

bool CipPlcDriverCallback::cacheValue(const QString &key, QByteArray &value, int offset) const
{
    return d->cache.value(key, value, offset);
}

bool CipPlcDriverCallback::cacheContains(const QString &key) const
{
    return d->cache.hasKey(key);
}

void CipPlcDriverCallback::cacheInsert(const QString &key, const QByteArray &value)
{
    d->cache.insert(key, value);
}

void CipPlcDriverCallback::cacheRefuse(const QString &key, const QString &text)
{
    d->cache.refuse(key, text);
}

bool CipPlcDriverCallback::cacheRefusal(const QString &key, QString &text) const
{
    return d->cache.refusal(key, text);
}

void CipPlcDriverCallback::cacheClear()
{
    d->cache.clear();
}
