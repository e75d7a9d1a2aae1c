#include "complinkdriver.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "mcpoints.h"
#include "stationframes.h"

#include <cstring>

ComplinkDriver::ComplinkDriver(const DriverIdentity &identity, ComplinkFormat format, const Room &room,
                               const Texts &texts)
    : DriverBase(identity)
    , m_format(format)
    , m_room(room)
    , m_texts(texts)
    , m_reply(room.reply, '\0')
{
    takeRepliesOnlyFromTheAskedStation();
}

QByteArray ComplinkDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command))
        return QByteArray();
    QByteArray values;
    runAttempts(channel, [&] { values = readOnce(channel, command); });
    return hasError() ? QByteArray() : values;
}

bool ComplinkDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command))
        return false;
    // Zeros the caller never gave are not written in place of its data.
    if (data.isEmpty()) {
        setCommError(QStringLiteral("no data to write"));
        return false;
    }
    const QByteArray safeData = ToSafeData(command, data);
    bool written = false;
    runAttempts(channel, [&] { written = writeOnce(channel, command, safeData); });
    return written && !hasError();
}

int ComplinkDriver::unitLimit(int headWidth, int requestChars, int replyChars) const
{
    int limit = m_room.countLimit;
    if (requestChars > 0)
        limit = qMin(limit, (m_room.request - ComplinkRequestOverhead(m_format) - headWidth) / requestChars);
    if (replyChars > 0)
        limit = qMin(limit, (m_room.reply - ComplinkDataReplyLength(0, m_format)) / replyChars);
    return limit;
}

bool ComplinkDriver::admits(int units, int limit)
{
    if (McAdmitsPoints(*this, units, limit))
        return true;
    stopAttempts();
    return false;
}

QByteArray ComplinkDriver::refuse(const QString &text)
{
    setAddressRefused(text);
    return QByteArray();
}

bool ComplinkDriver::failNak()
{
    // Whatever the code (01 to 05, the faults the PLC found in the
    // request, too), the PLC answered this request.
    setAddressRefused(m_texts.refusal(reply()));
    return false;
}

bool ComplinkDriver::stationOf(AbstractDeviceInterface *channel, quint8 &station)
{
    const int id = channel->getStationId();
    if (id < 0 || id > 255) {
        // Every command of the station meets it: the station's error.
        setCommError(QStringLiteral("station %1: the computer link carries 0 to 255").arg(id));
        stopAttempts();
        return false;
    }
    station = quint8(id);
    return true;
}

void ComplinkDriver::send(AbstractDeviceInterface *channel, quint8 station, const QByteArray &frame)
{
    m_reply.fill('\0');
    m_received = 0;
    m_askedStation = station;
    m_frameTaken = false;
    if (!clearLineForRequest(channel))
        return;
    QByteArray bytes = frame;
    channel->write(bytes.data(), bytes.size());
}

int ComplinkDriver::receive(AbstractDeviceInterface *channel, int total)
{
    if (m_format == ComplinkFormat::Format4) {
        if (!m_frameTaken)
            receiveFrame(channel);
        return m_received;
    }
    total = qMin(total, m_reply.size());
    if (total > m_received) {
        const int count = channel->read(m_reply.data() + m_received, total - m_received);
        m_received += qBound(0, count, total - m_received);
    }
    return m_received;
}

void ComplinkDriver::receiveFrame(AbstractDeviceInterface *channel)
{
    static const char starts[] = {ComplinkSTX, ComplinkACK, ComplinkNAK};
    static const StationFrameBounds replyBounds{QByteArray(starts, sizeof starts), '\n'};
    const quint8 station = m_askedStation;
    // A frame too short to name a station is this one's to fail.
    const QByteArray frame = takeAnswer(
        receiveStationFrame(channel, m_reply.size(), replyBounds, [station](const QByteArray &f) {
            return f.size() < ComplinkReplyDataOffset || ComplinkReplyStation(f.constData()) == station;
        }));
    m_frameTaken = true;
    m_received = frame.size();
    std::memcpy(m_reply.data(), frame.constData(), size_t(m_received));
}

bool ComplinkDriver::failShort(const char *someCame)
{
    setCommError(m_received > 0 ? QString::fromLatin1(someCame) : QStringLiteral("PLC no response"));
    return false;
}

bool ComplinkDriver::exchangeData(AbstractDeviceInterface *channel, quint8 station, const QByteArray &request,
                                  int dataChars)
{
    send(channel, station, request);
    // A whole refusal, or the head of a data reply.
    const int firstPart = ComplinkNakLength(m_format);
    if (receive(channel, firstPart) < firstPart)
        return failShort(m_texts.shortFirstPart);
    const char *bytes = reply();
    if (bytes[0] != ComplinkSTX && bytes[0] != ComplinkNAK) {
        setCommError(QStringLiteral("invalid response"));
        return false;
    }
    if (!isFromStation(bytes, station))
        return false;
    if (bytes[0] == ComplinkNAK)
        return failNak();
    const int total = ComplinkDataReplyLength(dataChars, m_format);
    if (receive(channel, total) < total) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    if (!ComplinkReplySumIsValid(bytes, total, m_format)) {
        setCommError(QString::fromLatin1(m_texts.badSum));
        return false;
    }
    QByteArray confirmation = ComplinkConfirmation(station, m_format);
    channel->write(confirmation.data(), confirmation.size());
    return true;
}

bool ComplinkDriver::isFromStation(const char *bytes, quint8 station)
{
    if (ComplinkReplyStation(bytes) == station
        && (!m_texts.checksPcNumber || ComplinkReplyPcNumber(bytes) == 0xFF))
        return true;
    setCommError(QStringLiteral("invalid station id from PLC"));
    return false;
}

QByteArray ComplinkDriver::valuesOrFail(const QByteArray &values)
{
    if (values.isEmpty())
        setCommError(QStringLiteral("invalid response"));
    return values;
}
