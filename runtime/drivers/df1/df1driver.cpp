#include "df1driver.h"

#include "abstractdeviceinterface.h"
#include "df1frame.h"
#include "df1pccc.h"
#include "pcccstatus.h"

#include <QVariant>

#include <cstring>

namespace {

// Offsets in the receive buffer.
const int answerAt = 0;
const int replyStartAt = 2;
const int headerAt = 4;
const int statusAt = 7;
const int dataAt = 10;
// DST, SRC, CMD, STS and TNS of a reply.
const int headerBytes = 6;
// DLE, ETX and the CRC after the data.
const int trailerBytes = 4;
const unsigned char replyCommand = 0x4F;
const unsigned char extendedStatus = PcccExtendedStatus;

bool isSymbol(const unsigned char *buf, unsigned char control)
{
    return buf[0] == DF1_DLE && buf[1] == control;
}

int readInto(AbstractDeviceInterface *channel, unsigned char *buf, int count)
{
    return qMax(0, channel->read(reinterpret_cast<char *>(buf), count));
}

} // namespace

const int Df1Driver::receiveBufferSize = dataAt + 2 * DF1_LARGEST_BLOCK + trailerBytes;

Df1Driver::Df1Driver(const DriverIdentity &identity, QObject *parent)
    : DriverBase(identity, parent)
    , m_buffer(receiveBufferSize, '\0')
{
    // Each request has a transaction number of its own that its reply
    // must carry (checkMinReadRsp).
    takeRepliesOnlyToTheRequestAsked();
}

QByteArray Df1Driver::exchangeRead(AbstractDeviceInterface *channel, const QByteArray &frame,
                                   const QString &address, int dataLength)
{
    if (dataLength < 1 || dataLength > DF1_LARGEST_BLOCK) {
        setCommError(QStringLiteral("invalid data size:") + address);
        return QByteArray();
    }
    if (!exchange(channel, frame, address, dataLength))
        return QByteArray();
    return m_buffer.mid(dataAt, dataLength);
}

bool Df1Driver::exchangeWrite(AbstractDeviceInterface *channel, const QByteArray &frame, const QString &address)
{
    return exchange(channel, frame, address, 0);
}

bool Df1Driver::exchange(AbstractDeviceInterface *channel, const QByteArray &frame, const QString &address,
                         int dataLength)
{
    if (frame.isEmpty()) {
        // A packer refused a size its field cannot carry.
        setCommError(QStringLiteral("invalid data size:") + address);
        return false;
    }
    if (!clearLineForRequest(channel))
        return false;
    m_buffer.fill('\0', receiveBufferSize);
    QByteArray request = frame;
    channel->write(request.data(), request.size());

    if (!readDleAck(channel, at(answerAt), address) || !readDleStx(channel, at(replyStartAt)))
        return false;
    const int count = readMinReadRsp(channel, at(headerAt), receiveBufferSize - headerAt, headerBytes);
    if (!checkMinReadRsp(channel, m_buffer, count) || !checkSts(channel, address, m_buffer, dataAt))
        return false;
    if (dataLength > 0) {
        const int received = readDataDleEtxCrc(channel, at(dataAt), receiveBufferSize - dataAt, uchar(dataLength),
                                               dataLength + trailerBytes);
        if (!checkDataDleEtxCrc(address, m_buffer, dataLength + trailerBytes, received))
            return false;
    } else {
        const int received = readInto(channel, at(dataAt), trailerBytes);
        if (!checkWriteRsp(address, m_buffer, dataAt + received))
            return false;
    }
    sendAck(channel);
    return true;
}

unsigned char Df1Driver::getSourceAddr(AbstractDeviceInterface *channel)
{
    return uchar(channel->getHmiStationId() & 0xFF);
}

unsigned char Df1Driver::destinationAddr(AbstractDeviceInterface *channel)
{
    return uchar(channel->getStationId() & 0xFF);
}

unsigned short Df1Driver::getNextTNS()
{
    ++m_tns;
    if (m_tns == 0)
        m_tns = 1;
    return m_tns;
}

bool Df1Driver::readDleAck(AbstractDeviceInterface *channel, unsigned char *buf, const QString &address)
{
    if (!readSymbol(channel, buf))
        return false;
    const QString requestCrcError = QStringLiteral("read ") + address + QStringLiteral(":request CRC error");
    unsigned char answer = isSymbol(buf, DF1_ACK) || isSymbol(buf, DF1_NAK) ? buf[1] : 0;
    if (isSymbol(buf, DF1_ENQ)) {
        answer = answerEnquiry(channel, buf, {DF1_ACK, DF1_NAK});
        if (answer == 0) {
            setCommError(QStringLiteral("PLC no ack"));
            return false;
        }
    }
    if (answer == DF1_ACK)
        return true;
    if (answer == DF1_NAK) {
        setCommError(requestCrcError);
        return false;
    }
    return failAndStop(channel, QStringLiteral("invalid PLC response"));
}

bool Df1Driver::readDleStx(AbstractDeviceInterface *channel, unsigned char *buf)
{
    if (!readSymbol(channel, buf))
        return false;
    if (isSymbol(buf, DF1_STX))
        return true;
    if (!isSymbol(buf, DF1_ENQ))
        return failAndStop(channel, QStringLiteral("invalid response from PLC3"));
    if (answerEnquiry(channel, buf, {DF1_STX}) == DF1_STX)
        return true;
    setCommError(QStringLiteral("PLC no ack"));
    return false;
}

bool Df1Driver::readSymbol(AbstractDeviceInterface *channel, unsigned char *buf)
{
    const int got = readInto(channel, buf, 2);
    if (got == 2)
        return true;
    setCommError(got == 0 ? QStringLiteral("PLC no response") : QStringLiteral("packet loss"));
    return false;
}

unsigned char Df1Driver::answerEnquiry(AbstractDeviceInterface *channel, unsigned char *buf,
                                       std::initializer_list<unsigned char> awaited)
{
    sendAck(channel);
    for (int tries = 0; tries < 3; ++tries) {
        std::memset(buf, 0, 2);
        readInto(channel, buf, 2);
        for (unsigned char control : awaited) {
            if (isSymbol(buf, control))
                return tries < 2 ? control : 0; // the third read is not taken
        }
    }
    return 0;
}

int Df1Driver::readMinReadRsp(AbstractDeviceInterface *channel, unsigned char *buf, int space, int need)
{
    if (space <= need)
        return 0;
    int received = 0;
    int ask = need;
    while (true) {
        const int got = readInto(channel, buf + received, ask);
        int pos = 0;
        if (got == 0)
            return DF1CountEscapedDLEData(buf, need, received, pos);
        received += got;
        if (got < ask)
            return received;
        const int logical = DF1CountEscapedDLEData(buf, need, received, pos);
        if (logical >= need)
            return received;
        ask = qMin(need - logical, space - received);
        if (ask <= 0)
            return received;
    }
}

bool Df1Driver::checkMinReadRsp(AbstractDeviceInterface *channel, QByteArray &buffer, int count)
{
    if (count <= headerBytes - 1) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(buffer.constData());
    if (!DF1CheckEscapedDLEData(bytes + headerAt, count))
        return failAndStop(channel, QStringLiteral("invalid response from PLC1"));
    if (foldAt(buffer, headerAt, headerAt + count) < headerBytes) {
        // Fewer header bytes than a reply has, once the pairs are folded.
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    bytes = reinterpret_cast<const unsigned char *>(buffer.constData());
    const unsigned short tns = ushort(bytes[headerAt + 4] | (bytes[headerAt + 5] << 8));
    const bool fits = isSymbol(bytes + replyStartAt, DF1_STX) && bytes[headerAt] == getSourceAddr(channel)
        && bytes[headerAt + 1] == destinationAddr(channel) && bytes[headerAt + 2] == replyCommand
        && tns == getTNS();
    if (!fits)
        return failAndStop(channel, QStringLiteral("invalid response from PLC"));
    return true;
}

bool Df1Driver::checkSts(AbstractDeviceInterface *channel, const QString &address, QByteArray &buffer, int pos)
{
    const unsigned char status = uchar(buffer.at(statusAt));
    if (status == 0)
        return true;
    int checked = 0;
    if (status == extendedStatus) {
        readExtStsDleEtxCrc(channel, reinterpret_cast<unsigned char *>(buffer.data()) + pos);
        if (uchar(buffer.at(pos)) == DF1_DLE && uchar(buffer.at(pos + 1)) == DF1_DLE)
            removeAt(buffer, pos);
        removeAt(buffer, pos + 1);
        checked = headerBytes + 4; // header, EXT STS, ETX, CRC
    } else {
        if (readInto(channel, reinterpret_cast<unsigned char *>(buffer.data()) + pos, trailerBytes) < trailerBytes) {
            setCommError(QStringLiteral("packet loss"));
            return false;
        }
        removeAt(buffer, pos);
        checked = headerBytes + 3; // header, ETX, CRC
    }
    if (!crcHolds(buffer, checked)) {
        setCommError(QStringLiteral("read ") + address + QStringLiteral(":response CRC error"));
        return false;
    }
    sendAck(channel);
    const QString text = QStringLiteral("invalid address:") + address;
    QString code = QString::asprintf("%02XH", status);
    if (status == extendedStatus)
        code += QString::asprintf(" EXT STS %02XH", uchar(buffer.at(pos)));
    if (PcccStatusIsLinkFault(status))
        setCommError(withCode(text, code));
    else
        setErrorAnswer(text, code);
    return false;
}

int Df1Driver::readExtStsDleEtxCrc(AbstractDeviceInterface *channel, unsigned char *buf)
{
    int got = readInto(channel, buf, 5);
    if (got == 5 && buf[0] == DF1_DLE && buf[1] == DF1_DLE)
        got += readInto(channel, buf + 5, 1);
    return got;
}

int Df1Driver::readDataDleEtxCrc(AbstractDeviceInterface *channel, unsigned char *buf, int space,
                                 unsigned char dataLength, int total)
{
    int received = 0;
    int counted = 0;
    int ask = qMin(total, space);
    while (ask > 0) {
        const int got = readInto(channel, buf + received, ask);
        received += got;
        int pos = 0;
        const int data = DF1CountEscapedDLEData(buf, dataLength, received, pos);
        const int trailer = data == dataLength ? received - pos : 0;
        if (trailer >= trailerBytes)
            return received;
        counted = data + trailer;
        if (got < ask)
            break;
        ask = qMin((dataLength - data) + trailerBytes - trailer, space - received);
    }
    return counted; // cut short: below `total`
}

bool Df1Driver::checkDataDleEtxCrc(const QString &address, QByteArray &buffer, int expected, int received)
{
    if (received < expected) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    const int dataLength = expected - trailerBytes;
    const QString crcError = QStringLiteral("read ") + address + QStringLiteral(":response CRC error");
    const int data = foldAt(buffer, dataAt, dataAt + received - trailerBytes);
    if (data < 0) {
        // An undoubled DLE: the frame is damaged.
        setCommError(crcError);
        return false;
    }
    if (data != dataLength || buffer.mid(dataAt + dataLength, 2) != DF1_DLE_ETX) {
        // The reply carries other than the data asked for.
        setCommError(QStringLiteral("invalid response from PLC"));
        return false;
    }
    removeAt(buffer, dataAt + dataLength);
    if (!crcHolds(buffer, headerBytes + dataLength + 3)) {
        setCommError(crcError);
        return false;
    }
    return true;
}

bool Df1Driver::checkWriteRsp(const QString &address, QByteArray &buffer, int length)
{
    if (length - dataAt < trailerBytes) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    if (buffer.mid(dataAt, 2) != DF1_DLE_ETX) {
        // Data where none belongs.
        setCommError(QStringLiteral("invalid response from PLC"));
        return false;
    }
    removeAt(buffer, dataAt);
    if (!crcHolds(buffer, headerBytes + 3)) {
        setCommError(QStringLiteral("read ") + address + QStringLiteral(":response CRC error"));
        return false;
    }
    return true;
}

unsigned char *Df1Driver::at(int offset)
{
    return reinterpret_cast<unsigned char *>(m_buffer.data()) + offset;
}

bool Df1Driver::failAndStop(AbstractDeviceInterface *channel, const QString &text)
{
    setCommError(text);
    DF1StopResponse(channel);
    return false;
}

void Df1Driver::removeAt(QByteArray &buffer, int offset)
{
    buffer.remove(offset, 1);
    buffer.append('\0');
}

int Df1Driver::foldAt(QByteArray &buffer, int from, int to)
{
    const int size = buffer.size();
    const bool folded = DF1FoldDLE(buffer, from, to);
    const int removed = size - buffer.size();
    buffer.append(QByteArray(removed, '\0'));
    return folded ? to - from - removed : -1;
}

bool Df1Driver::crcHolds(const QByteArray &buffer, int count)
{
    return DF1CRC16(reinterpret_cast<const unsigned char *>(buffer.constData()) + headerAt, count) == 0;
}

void Df1Driver::sendAck(AbstractDeviceInterface *channel)
{
    QByteArray ack = DF1_DLE_ACK;
    channel->write(ack.data(), ack.size());
}
