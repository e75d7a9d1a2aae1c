/*
 * Builds the request frames and checks the replies. Read and write bodies are laid out plain, then
 * escaped, framed and summed by frameOf; the start-up request is a ready byte string outside that
 * path. Each reply check relies on summedReply, which finds the closing DLE ETX and verifies the
 * sum, before it reports data, an acknowledgement or an end code.
 */
#include "qserialframe.h"

#include "checksum.h"
#include "dleescape.h"

namespace {

const unsigned char Stx = 0x02;
const unsigned char Etx = 0x03;

// The fixed bytes of every read and write request after its DLE STX.
const char requestHead[] = "\x00\x00\xFC\x00\x00\x00\x11\x11\x00\xFF\xFF\x03\x00\x00\x00\x00";
// Leaves out the literal's terminator; strlen would give 0, as the head itself starts with a zero
// byte.
const int requestHeadSize = sizeof requestHead - 1;

const char readCommand[] = "\x04\x01";
const char writeCommand[] = "\x14\x01";
const char readMark[] = "\x84\x01";
const char writeMark[] = "\x94\x01";
const char readRefusalMark[] = "\xC4\x01";
const char writeRefusalMark[] = "\xD4\x01";
// From the mark to the end code, in the body between DLE STX and DLE ETX.
const int markToEndCode = 6;
// Bytes from the 84 01 mark to the first data byte.
const int markToData = 8;

const QByteArray startupRequest = QByteArray::fromHex("001002FFFFFC021003");

QByteArray pair(unsigned char first, unsigned char second)
{
    const char bytes[] = {char(first), char(second)};
    return QByteArray(bytes, 2);
}

// Low byte first: 0x1234 goes out as 34 12.
void appendWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

// DLE STX, the escaped body, DLE ETX and the body's sum.
QByteArray frameOf(const QByteArray &body)
{
    const QByteArray escaped = EscapedDLE(body);
    return QSerialDleStx + escaped + QSerialDleEtx + QSerialSumOf(escaped.constData(), escaped.size());
}

QByteArray requestBody(const char *command, unsigned char deviceCode, quint16 number, quint16 points,
                       quint16 length)
{
    QByteArray body(requestHead, requestHeadSize);
    appendWord(body, length);
    body.append(command, 2);
    body.append(4, '\0');
    body.append(char(deviceCode));
    body.append('\0');
    appendWord(body, number);
    body.append(2, '\0');
    appendWord(body, points);
    return body;
}

// The reply cut 4 bytes after its last DLE ETX, when its sum over the bytes
// before that DLE ETX matches; empty otherwise. `etxAt` is set to the DLE ETX.
QByteArray summedReply(const QByteArray &reply, int &etxAt)
{
    // Data bytes 10 03 travel as 10 10 03, which also contains the pair, so the first hit may lie
    // inside the data. The sum's hexadecimal characters after the real one cannot form another.
    etxAt = reply.lastIndexOf(QSerialDleEtx);
    // Also catches -1 for no DLE ETX; the 4 bytes are the pair itself and the two sum characters.
    if (etxAt < QSerialDleStx.size() || etxAt + 4 > reply.size())
        return QByteArray();
    const QByteArray cut = reply.left(etxAt + 4);
    const int bodyStart = QSerialDleStx.size();
    if (QSerialSumOf(cut.constData() + bodyStart, etxAt - bodyStart) != cut.right(2))
        return QByteArray();
    return cut;
}

} // namespace

const QByteArray QSerialDleStx = pair(DleByte, Stx);
const QByteArray QSerialDleEtx = pair(DleByte, Etx);

QByteArray QSerialStartupRequest()
{
    return startupRequest;
}

int QSerialCpuKind(unsigned char identification)
{
    switch (identification) {
    case 0x41:
    case 0x42:
        return 1;
    case 0x50:
    case 0x51:
    case 0x60:
    case 0x63:
    case 0x68:
    case 0x69:
        return 2;
    default:
        return -1;
    }
}

QByteArray QSerialReadRequest(unsigned char deviceCode, quint16 number, quint16 points)
{
    // The length counts the bytes from the command to the point count.
    const quint16 length = 14;
    // The 14 are 2 command, 4 zero, 2 device code, 2 number, 2 zero and 2 point bytes, counted
    // before escaping.
    return frameOf(requestBody(readCommand, deviceCode, number, points, length));
}

QByteArray QSerialWriteRequest(unsigned char deviceCode, quint16 number, quint16 points, quint16 length,
                               const QByteArray &data)
{
    // The data join the body before framing, so they are escaped and summed with it; the length
    // stays the caller's.
    return frameOf(requestBody(writeCommand, deviceCode, number, points, length) + data);
}

QByteArray QSerialSumOf(const char *escaped, int len)
{
    const QByteArray bytes = UnescapedDLE(escaped, len);
    const unsigned char sum = UInt8CheckSum(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    // Padding keeps the sum two characters wide: 0x0A becomes "0A", not "A".
    return QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

bool QSerialReadReplyData(const QByteArray &reply, QByteArray &data)
{
    if (reply.size() < QSerialMarkAt || !reply.startsWith(QSerialDleStx))
        return false;
    // Searched for from this position on, not just tested there: a doubled 0x10 ahead of the mark
    // moves it from 20 to 21.
    const int markAt = reply.indexOf(QByteArray(readMark, 2), QSerialMarkAt);
    int etxAt = -1;
    if (markAt < 0 || summedReply(reply, etxAt).isEmpty())
        return false;
    const int dataAt = markAt + markToData;
    // Keeps the length below from going negative. A mark at 20 puts the data at 28; a DLE ETX
    // right there is a valid reply with empty data.
    if (dataAt > etxAt)
        return false;
    data = UnescapedDLE(reply.constData() + dataAt, etxAt - dataAt);
    return true;
}

bool QSerialWriteAccepted(const QByteArray &reply)
{
    int etxAt = -1;
    return reply.size() >= QSerialMarkAt + 2 && reply.mid(QSerialMarkAt, 2) == QByteArray(writeMark, 2)
           && !summedReply(reply, etxAt).isEmpty();
}

bool QSerialRefusal(const QByteArray &reply, quint16 &endCode)
{
    int etxAt = -1;
    if (!reply.startsWith(QSerialDleStx) || summedReply(reply, etxAt).isEmpty())
        return false;
    const int bodyStart = QSerialDleStx.size();
    // Unescaped first, so the offsets below count plain bytes and the mark sits at 20 - 2 = 18.
    const QByteArray body = UnescapedDLE(reply.constData() + bodyStart, etxAt - bodyStart);
    const int markAt = QSerialMarkAt - bodyStart;
    const QByteArray mark = body.mid(markAt, 2);
    // A refusal body is exactly 18 + 6 + 2 = 26 bytes, which also keeps both end code reads inside
    // it.
    if (body.size() != markAt + markToEndCode + 2
        || (mark != QByteArray(readRefusalMark, 2) && mark != QByteArray(writeRefusalMark, 2)))
        return false;
    // Low byte first: 59 C0 gives C059.
    endCode = quint16(uchar(body.at(markAt + markToEndCode)) | uchar(body.at(markAt + markToEndCode + 1)) << 8);
    return true;
}
