/*
 * Builds the RN and WN requests in the caller's buffer and judges the replies to them. The reply
 * checks go from the outside in, from length and framing to the data, and the first one that fails
 * supplies the text. Values may be taken from a reply only after it has passed these checks,
 * because the extraction does not test anything itself.
 */
#include "dmc50cpl.h"

#include "cplframes.h"
#include "drivertools.h"

#include <cstring>

namespace {

constexpr int EndCodeOffset = 6;
// Each value takes eight digits from here on, so value 2 starts at offset 8 + 16 = 24.
constexpr int ValuesOffset = 8;
constexpr int ValueDigits = 8;

QByteArray hex8(quint32 value)
{
    // 0x2012 becomes "00002012".
    return QByteArray::number(value, 16).toUpper().rightJustified(ValueDigits, '0');
}

int copyFrame(char *buffer, int size, const QByteArray &frame)
{
    // A frame is copied whole or not at all, and no terminating zero is added.
    if (frame.size() > size)
        return 0;
    std::memcpy(buffer, frame.constData(), size_t(frame.size()));
    return frame.size();
}

bool hasHexValues(const char *reply, int count)
{
    // Reads 8 * count digits without knowing the reply's length, so the caller must have compared
    // that first.
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        if (!hexFieldValue(reply + ValuesOffset + ValueDigits * i, ValueDigits, value))
            return false;
    }
    return true;
}

} // namespace

int CplPackRNCmd(char *buffer, int size, quint8 station, quint8 subAddress, const quint32 *addresses, int count)
{
    if (count < 1 || count > CPL_MAX_NUM_OF_ADDRESSES)
        return 0;
    QByteArray command = "RN00LL";
    for (int i = 0; i < count; ++i)
        command += hex8(addresses[i]);
    return copyFrame(buffer, size, Cpl::frame(station, subAddress, command));
}

int CplPackWNCmd(char *buffer, int size, quint8 station, quint8 subAddress, const CplAddrArg *pairs, int count)
{
    if (count < 1 || count > CPL_WN_MAX_NUM_OF_ARGS)
        return 0;
    QByteArray command = "WN00LL";
    // 25 pairs of 16 digits make 400 digits, as many as 50 addresses of an RN request.
    for (int i = 0; i < count; ++i)
        command += hex8(pairs[i].address) + hex8(pairs[i].value);
    return copyFrame(buffer, size, Cpl::frame(station, subAddress, command));
}

bool CplCheckReplyChecksum(const char *reply, int length)
{
    return Cpl::hasValidChecksum(reply, length);
}

namespace Dmc50Reply {

QString fault(const char *reply, int length, quint8 station, int values)
{
    const bool read = values >= 0;
    const QString packetLoss = read ? QStringLiteral("read: packet loss") : QStringLiteral("packet loss");
    if (length <= 0)
        return QStringLiteral("DMC50 no response");
    if (!Cpl::isWhole(reply, length))
        return packetLoss;
    if (!CplCheckReplyChecksum(reply, length))
        return QStringLiteral("checksum error");
    if (!Cpl::isFromStation(reply, station))
        return QStringLiteral("invalid station id from DMC50");
    // Judged before the length: a refused read without values would otherwise be reported as
    // packet loss.
    quint32 endCode = 0;
    if (!hexFieldValue(reply + EndCodeOffset, 2, endCode))
        return QStringLiteral("end code %1H").arg(QString::fromLatin1(reply + EndCodeOffset, 2));
    if (endCode != 0)
        return QString::asprintf("end code %02XH", endCode);
    // Values are taken only when there is one for each address asked; a
    // write's answer carries none (a read's reply is no write's answer).
    const int dataDigits = read ? ValueDigits * values : 0;
    // A read of 2 values must be 16 digits longer than the bare envelope. The length test stands
    // first so that the digit check stays inside the reply.
    if (length != Cpl::EnvelopeSize + dataDigits || (read && !hasHexValues(reply, values)))
        return packetLoss;
    return QString();
}

bool isRefusal(const QString &fault)
{
    // Depends on the wording in fault(), and needs the bare fault text, before a read or write
    // prefix is put in front.
    return fault.startsWith(QLatin1String("end code"));
}

quint32 value(const char *reply, int i)
{
    quint32 v = 0;
    hexFieldValue(reply + ValuesOffset + ValueDigits * i, ValueDigits, v);
    return v;
}

QString readPrefix(quint8 station, quint32 startAddress)
{
    return QStringLiteral("read station id#%1 start address %2:")
        .arg(station)
        .arg(QString::fromLatin1(hex8(startAddress)));
}

QString writePrefix(quint8 station, quint32 address)
{
    return QStringLiteral("write station id#%1 address %2").arg(station).arg(QString::fromLatin1(hex8(address)));
}

} // namespace Dmc50Reply
