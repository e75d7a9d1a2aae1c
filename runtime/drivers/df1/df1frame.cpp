#include "df1frame.h"

#include "abstractdeviceinterface.h"
#include "checksum.h"
#include "dleescape.h"
#include "drivertools.h"

#include <QVariant>

namespace {

const int stopResponseRounds = 100;
const unsigned long stopResponsePauseMs = 3;

QByteArray symbol(unsigned char control)
{
    const char bytes[] = {char(DF1_DLE), char(control)};
    return QByteArray(bytes, 2);
}

void toFrame(QByteArray &packet, unsigned short (*crcOf)(const unsigned char *, int))
{
    packet.append(char(DF1_ETX));
    const unsigned short crc = crcOf(reinterpret_cast<const unsigned char *>(packet.constData()), packet.size());
    DF1EscapeDLE(packet, 0, packet.size());
    packet.insert(packet.size() - 1, char(DF1_DLE));
    packet.append(char(crc & 0xFF));
    packet.append(char(crc >> 8));
    packet.prepend(char(DF1_STX));
    packet.prepend(char(DF1_DLE));
}

} // namespace

const QByteArray DF1_DLE_STX = symbol(DF1_STX);
const QByteArray DF1_DLE_ETX = symbol(DF1_ETX);
const QByteArray DF1_DLE_ACK = symbol(DF1_ACK);
const QByteArray DF1_DLE_NAK = symbol(DF1_NAK);
const QByteArray DF1_DLE_ENQ = symbol(DF1_ENQ);

void DF1EscapeDLE(QByteArray &frame, int from, int to)
{
    EscapeDLE(frame, from, to);
}

bool DF1FoldDLE(QByteArray &frame, int from, int to)
{
    to = qMin(to, frame.size());
    for (int i = qMax(from, 0); i < to; ++i) {
        if (uchar(frame.at(i)) != DF1_DLE)
            continue;
        if (i + 1 >= to || uchar(frame.at(i + 1)) != DF1_DLE)
            return false;
        frame.remove(i, 1);
        --to;
    }
    return true;
}

bool DF1CheckEscapedDLEData(const unsigned char *data, int len)
{
    for (int i = 0; i < len; ++i) {
        if (data[i] != DF1_DLE)
            continue;
        if (i + 1 >= len || data[i + 1] != DF1_DLE)
            return false;
        ++i;
    }
    return true;
}

int DF1CountEscapedDLEData(const unsigned char *data, int max, int end, int &pos)
{
    int count = 0;
    while (pos < end && count < max) {
        if (data[pos] == DF1_DLE) {
            if (pos + 1 >= end)
                break; // its partner is still on the way
            pos += data[pos + 1] == DF1_DLE ? 2 : 1;
        } else {
            ++pos;
        }
        ++count;
    }
    return count;
}

int DF1CountEscapedDLEData(const unsigned char *data, int end, int &pos)
{
    return DF1CountEscapedDLEData(data, end, end, pos);
}

unsigned short DF1CRC16(const unsigned char *data, int len)
{
    // The toolkit's table-driven CRC-16 is this check; no second table.
    return CRC16Calculate(data, len);
}

void DF1ToDataLinkLayerPacket(QByteArray &packet)
{
    toFrame(packet, DF1CRC16);
}

void DF1ToDataLinkLayerPacket2(QByteArray &packet)
{
    toFrame(packet, CRC16Calculate);
}

void DF1StopResponse(AbstractDeviceInterface *channel)
{
    QByteArray ack = DF1_DLE_ACK;
    for (int round = 0; round < stopResponseRounds; ++round) {
        channel->write(ack.data(), ack.size());
        HRSleep(stopResponsePauseMs);
        QVariant waiting(0);
        if (!channel->query(IOCTL_BYTES_AVAILABLE, waiting) || waiting.toInt() < 1)
            return;
        channel->configure(IOCTL_FLUSH, 0);
    }
}
