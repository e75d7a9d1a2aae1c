/*
 * Builds the controller's side of a FINS/TCP conversation and takes the driver's requests apart
 * again. finsPacket frames a body, and the node address and FINS replies both go through it.
 * finsReply copies routing, SID and command codes out of the request, so a reply matches it unless
 * a test alters it. FinsLine counts opens and closes.
 */
#include "drivercommand.h"
#include "finsreplies.h"

#include "datapack.h"

#include <QtEndian>

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

CommunicatorCommand command(const char *address, CommunicatorCommand::DataType type, int length)
{
    return driverCommand(address, type, length);
}

QByteArray finsPacket(quint32 command, quint32 errorCode, const QByteArray &body)
{
    // The length leaves out the magic and itself but counts command and error code: two node
    // numbers give 8 + 8 = 16.
    return QByteArray("FINS") + ByteArrayPack("NNN", 8 + body.size(), command, errorCode) + body;
}

QByteArray nodeAddressReply(quint32 client, quint32 server)
{
    return finsPacket(1, 0, ByteArrayPack("NN", client, server));
}

QByteArray finsReply(const QByteArray &request, quint16 endCode, const QByteArray &data)
{
    // The FINS header and the command code after it; the request must hold at least 28 bytes for
    // the accesses below.
    const QByteArray fins = request.mid(16, 12);
    QByteArray header(10, '\0');
    header[0] = char(0xC0);
    header[1] = fins.at(1);
    header[2] = fins.at(2);
    header[3] = fins.at(6); // DNA, DA1, DA2 of the reply: the request's source
    header[4] = fins.at(7);
    header[5] = fins.at(8);
    header[6] = fins.at(3); // SNA, SA1, SA2: the request's destination
    header[7] = fins.at(4);
    header[8] = fins.at(5);
    header[9] = fins.at(9);
    return finsPacket(2, 0, header + fins.mid(10, 2) + ByteArrayPack("n", endCode) + data);
}

bool isNodeAddressRequest(const QByteArray &request)
{
    return request.size() >= 12 && qFromBigEndian<quint32>(request.constData() + 8) == 0;
}

FinsRequestFields finsFields(const QByteArray &request)
{
    FinsRequestFields fields;
    // A shorter frame leaves the fields at -1.
    if (request.size() < 34)
        return fields;
    const auto byte = [&request](int i) { return int(uchar(request.at(i))); };
    const auto word = [&request](int i) { return int(qFromBigEndian<quint16>(request.constData() + i)); };
    fields.destinationNode = byte(20);
    fields.sourceNode = byte(23);
    fields.sid = byte(25);
    fields.subCommand = byte(27);
    fields.area = byte(28);
    fields.address = word(29);
    fields.bit = byte(31);
    fields.count = word(32);
    fields.data = request.mid(34);
    return fields;
}

bool FinsLine::connect()
{
    ++connects;
    m_open = !refuseConnect;
    return m_open;
}

void FinsLine::disconnect()
{
    ++disconnects;
    m_open = false;
    // Drops replies not yet read, so none reaches the next connection.
    configure(IOCTL_FLUSH, 0);
}
