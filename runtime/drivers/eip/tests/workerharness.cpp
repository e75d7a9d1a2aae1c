#include "workerharness.h"

#include "lgxpipe.h"

#include <QRegularExpression>

WorkerDriverEnd::WorkerDriverEnd(EipWorker &worker)
    : m_client(*worker.pipes())
{
}

bool WorkerDriverEnd::exchange(int pipe, const LgxPipeClient::Packer &pack, QByteArray &reply, QString &error)
{
    switch (m_client.exchange(pipe, pack, reply)) {
    case LgxPipeClient::Replied:
        return true;
    case LgxPipeClient::TooLong:
        error = QStringLiteral("too long");
        return false;
    case LgxPipeClient::NotSent:
        error = QStringLiteral("not sent");
        return false;
    case LgxPipeClient::NoReply:
        break;
    }
    error = QStringLiteral("no reply");
    return false;
}

bool WorkerDriverEnd::setSession(const QList<LgxReadCmd> &list)
{
    QByteArray reply;
    QString error;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackSetSessionCmd(buffer, size, tid, list);
    };
    return exchange(LgxPipe::SessionPipe, pack, reply, error)
           && LgxDriverCheckSetSessionRsp(reply, m_client.tid(LgxPipe::SessionPipe));
}

QByteArray WorkerDriverEnd::read(const QString &tag, int count, QString &error)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackReadCmd(buffer, size, tid, tag, count);
    };
    if (!exchange(LgxPipe::CommandPipe, pack, reply, error))
        return QByteArray();
    return LgxDriverReadRspToByteArray(reply, m_client.tid(LgxPipe::CommandPipe), error);
}

QByteArray WorkerDriverEnd::readArrayElements(const QString &arrayTag, const QString &suffix, _LGX_Data_Type type,
                                              int count, int arrayCount, int byteOffset, QString &error)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackMicro800ReadArrayElementsCmd(buffer, size, tid, arrayTag, suffix, type, count,
                                                         arrayCount, byteOffset);
    };
    if (!exchange(LgxPipe::CommandPipe, pack, reply, error))
        return QByteArray();
    return LgxDriverReadArrayElementRspToByteArray(reply, m_client.tid(LgxPipe::CommandPipe), error);
}

bool WorkerDriverEnd::writeCompact(const QString &tag, _LGX_Data_Type type, const QByteArray &data, int count,
                                   int bitOffset, QString &error)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackCompactLogixWriteCmd(buffer, size, tid, tag.toLatin1(), type, data, count, bitOffset);
    };
    return exchange(LgxPipe::CommandPipe, pack, reply, error)
           && LgxDriverCheckWriteRsp(reply, m_client.tid(LgxPipe::CommandPipe), error);
}

bool WorkerDriverEnd::writeMicro800(const QString &tag, _LGX_Data_Type type, const QByteArray &data, QString &error)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackMicro800WriteCmd(buffer, size, tid, tag.toLatin1(), type, data);
    };
    return exchange(LgxPipe::CommandPipe, pack, reply, error)
           && LgxDriverCheckWriteRsp(reply, m_client.tid(LgxPipe::CommandPipe), error);
}

bool WorkerDriverEnd::changeIp(const QString &ip, quint16 port, QString &error)
{
    QByteArray reply;
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackIpSettingChangedCmd(buffer, size, tid, ip, port);
    };
    return exchange(LgxPipe::CommandPipe, pack, reply, error)
           && LgxDriverCheckIpSettingChangedRsp(reply, m_client.tid(LgxPipe::CommandPipe), error);
}

QByteArray dints(const QList<qint32> &values)
{
    QByteArray bytes;
    for (qint32 value : values) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
    }
    return bytes;
}

QByteArray symbolPath(const QString &tag)
{
    QByteArray path;
    for (const QString &name : tag.split(QLatin1Char('.'))) {
        const QByteArray symbol = name.toLatin1();
        path += char(0x91) + QByteArray(1, char(symbol.size())) + symbol + QByteArray(symbol.size() % 2, '\0');
    }
    return path;
}

QString tagServicePattern(int service, const QString &tag, const QByteArray &after)
{
    return QStringLiteral("%1..").arg(service, 2, 16, QLatin1Char('0'))
           + QString::fromLatin1((symbolPath(tag) + after).toHex());
}

QStringList tagServiceRequests(const QStringList &requests, int service, const QStringList &tags)
{
    QStringList patterns;
    for (const QString &tag : tags)
        patterns << tagServicePattern(service, tag);
    QStringList found;
    for (const QString &request : requests) {
        for (int i = 0; i < tags.size(); ++i) {
            if (request.contains(QRegularExpression(patterns.at(i))))
                found << tags.at(i);
        }
    }
    return found;
}
