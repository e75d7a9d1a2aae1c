/*
 * Reads and writes S7 memory over ISO on TCP, turning the PLC's big-endian and BCD words into
 * little-endian values and back. read() and write() pick a byte or bit routine by data type and
 * run it inside attempt(), which binds the channel and sees to the connections before each try.
 * The routine parses the address, calls the S7 library and passes the result to succeeded(), which
 * decides whether the connections are kept. The interface and connection objects are shared by all
 * of these, so a routine uses the channel that attempt() bound last.
 */
#include "drivers7300ethernet.h"

#include "abstractdeviceinterface.h"
#include "datapack.h"
#include "drivertools.h"
#include "s7areatable.h"
#include "s7bcd.h"

#include <cstdlib>

namespace {

const DriverIdentity s7EthernetIdentity = {
    "ISO on TCP", "Siemens", "1.0.0", DEVICE_TCP,
    "102",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {1000, 3, 0, 0},
    1024, 1024, 1024,
};

// Library results after which succeeded() closes both connections. Any other code leaves them up,
// and the next attempt goes out on the same connection.
bool isTransportFailure(int result)
{
    switch (result) {
    case daveResTimeout:
    case daveResShortPacket:
    case daveResCannotSend:
    case daveResUnknownDataUnitSize:
    case daveResUnexpectedFunc:
    case daveEmptyResultSetError:
    case daveEmptyResultError:
    case daveUnknownError:
    case daveResCannotEvaluatePDU:
        return true;
    default:
        return false;
    }
}

// Whole elements of `elementSize` bytes that hold `count` bytes.
int roundedUp(int count, int elementSize)
{
    // Integer division rounds up here: 3 bytes in words give (3 + 1) / 2 * 2 = 4, 5 bytes in
    // double words give 8.
    return (count + elementSize - 1) / elementSize * elementSize;
}

} // namespace

// The interface has no channel yet, and the last argument, slot 2, is a start value: attempt()
// sets both for each command. m_interface must stay declared before m_connection, whose
// initializer uses it.
DriverS7_300_Ethernet::DriverS7_300_Ethernet(QObject *parent)
    : DriverBase(s7EthernetIdentity, parent)
    , m_interface(daveNewInterface(nullptr, "IF1", 0, daveProtoISOTCP, 2))
    , m_connection(m_interface ? daveNewConnection(m_interface, 2, 0, 2) : nullptr)
{
}

DriverS7_300_Ethernet::~DriverS7_300_Ethernet()
{
    // The library allocates both in C, so they go back through free(), which accepts null when the
    // constructor got none.
    free(m_connection);
    free(m_interface);
}

bool DriverS7_300_Ethernet::connectPlc(AbstractDeviceInterface *channel)
{
    if (!channel->isConnected()) {
        if (!ensureConnected(channel))
            return false;
        m_connection->connected = 0; // a new TCP connection needs a new S7 connection
    }
    if (m_connection->connected)
        return true;
    const int result = daveConnectPLC(m_connection);
    if (result == 0)
        return true;
    setCommError(QString::fromLatin1(daveStrerror(result)));
    // TCP came up but the S7 handshake failed: closing the channel makes the next access start
    // over with both.
    channel->disconnect();
    return false;
}

bool DriverS7_300_Ethernet::succeeded(int result)
{
    if (result == 0)
        return true;
    const QString text = QString::fromLatin1(daveStrerror(result));
    // The PLC's item return codes and reply error words are positive, its
    // answer to this job alone; the library's own failures (a time-out, a
    // short or unreadable PDU) are negative. A code without a text of its
    // own is told by its number.
    if (result > 0) {
        // Two hex digits for item return codes, four for error words: 10 gives "0AH", 0x8104 gives
        // "8104H".
        setErrorAnswer(text, QString::asprintf(result < 0x100 ? "%02XH" : "%04XH", unsigned(result)));
        return false;
    }
    if (isTransportFailure(result)) {
        // The S7 side ends first, while its channel is still open. With the channel closed, the
        // next connectPlc() opens TCP again and clears the connected flag.
        daveDisconnectPLC(m_connection);
        m_interface->channel->disconnect();
    }
    setCommError(text);
    return false;
}

template<typename Access>
void DriverS7_300_Ethernet::attempt(AbstractDeviceInterface *channel, Access access)
{
    // Channel and station may differ from one command to the next, so both are set before the
    // first try. The station id serves as the PLC's slot.
    m_interface->channel = channel;
    m_connection->slot = channel->getStationId();
    runAttempts(channel, [&] {
        if (!connectPlc(channel)) {
            stopAttempts();
            return;
        }
        access();
    });
}

QByteArray DriverS7_300_Ethernet::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray data;
    attempt(channel, [&] {
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType: data = readBits(command.address, command.length); break;
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::BlockType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType: data = readBytes(command.address, command.getDataSize()); break;
        default: data.clear(); break;
        }
    });
    // Data of an earlier or partly failed try is never handed out with an error set.
    return hasError() ? QByteArray() : data;
}

bool DriverS7_300_Ethernet::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data)
{
    bool written = false;
    attempt(channel, [&] {
        switch (command.dataType) {
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::BlockType: written = writeBytes(command.address, ToSafeData(command, data)); break;
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType: written = writeBits(command.address, data, command.length); break;
        default: written = false; break;
        }
    });
    return written && !hasError();
}

bool DriverS7_300_Ethernet::unsupported(const QString &address)
{
    // No request carries it: the PLC and its connection are not in question.
    setAddressRefused(QStringLiteral("no support ") + address);
    return false;
}

bool DriverS7_300_Ethernet::readPlc(int area, int dbNumber, int start, QByteArray &data)
{
    if (!succeeded(daveReadBytes(m_connection, area, dbNumber, start, data.size(), data.data())))
        return false;
    // A short reply would leave zeros that look like values.
    if (daveGetAnswLen(m_connection) < data.size()) {
        setCommError(QStringLiteral("PLC returned %1 of %2 bytes").arg(daveGetAnswLen(m_connection)).arg(data.size()));
        return false;
    }
    return true;
}

QByteArray DriverS7_300_Ethernet::readBytes(const QString &address, int count)
{
    QByteArray area;
    char sizeLetter = 'B';
    int dbNumber = 0;
    int start = 0;
    const bool plain = parseAddress(address, area, sizeLetter, dbNumber, start);
    // Timers and counters are tried only after the plain forms; dbNumber stays 0 for them and
    // `start` is their number.
    const bool counted = !plain && (parseTmrAddress(address, area, start) || parseCntAddress(address, area, start));
    if (!plain && !counted) {
        unsupported(address);
        return QByteArray();
    }
    const int elementSize = counted || sizeLetter == 'W' ? 2 : sizeLetter == 'D' ? 4 : 1;
    // Whole elements are read because the byte swap and the BCD conversion need them; the cut to
    // `count` comes last. 3 bytes from a DBW address read 4, swap two words and drop the fourth
    // byte. A count of 0 still reads one element and returns nothing.
    QByteArray data(roundedUp(qMax(count, 1), elementSize), '\0');
    if (!readPlc(GetAreaCode(area), dbNumber, start, data))
        return QByteArray();
    if (counted) {
        data = bcdsToUShorts(data);
    } else if (sizeLetter == 'W') {
        toLittleEndianUShortArray(data);
    } else if (sizeLetter == 'D') {
        toLittleEndianULongArray(data);
    }
    data.truncate(count);
    return data;
}

QByteArray DriverS7_300_Ethernet::readBits(const QString &address, int count)
{
    QByteArray area;
    int dbNumber = 0;
    int byte = 0;
    int bit = 0;
    if (!parseBitAddress(address, area, dbNumber, byte, bit)) {
        unsupported(address);
        return QByteArray();
    }
    count = qMax(count, 1);
    // The start bit counts towards the size: 4 bits from bit 6 touch two bytes.
    QByteArray data(int(NumOfBitsToNumOfBytes(unsigned(bit), unsigned(count))), '\0');
    if (!readPlc(GetAreaCode(area), dbNumber, byte, data))
        return QByteArray();
    return BitRunFrom(data, bit, count);
}

bool DriverS7_300_Ethernet::toBcd(const QByteArray &data, unsigned char timeBase, bool withTimeBase, QByteArray &bcd)
{
    unsigned short refused = 0;
    if (withTimeBase ? uint16sToTmrValues(data, timeBase, bcd, refused) : uint16sToBcds(data, bcd, refused))
        return true;
    setCommError(QStringLiteral("value %1 out of the BCD range 0 to %2").arg(refused).arg(S7BcdLimit));
    return false;
}

bool DriverS7_300_Ethernet::writeBytes(const QString &address, QByteArray data)
{
    QByteArray area;
    char sizeLetter = 'B';
    int dbNumber = 0;
    int start = 0;
    unsigned char timeBase = 0;
    QByteArray bytes;
    int areaCode = 0;
    if (parseAddress(address, area, sizeLetter, dbNumber, start)) {
        bytes = sizeLetter == 'W' ? toBigEndianUShortArray(data) : sizeLetter == 'D' ? toBigEndianULongArray(data) : data;
        areaCode = GetAreaCode(area);
    } else if (parseTmrAddress(address, area, start, &timeBase)) {
        // One value out of range ends the write before a request is sent, so no timer of the run
        // changes.
        if (!toBcd(data, timeBase, true, bytes))
            return false;
        areaCode = daveTimer;
    } else if (parseCntAddress(address, area, start)) {
        if (!toBcd(data, 0, false, bytes))
            return false;
        areaCode = daveCounter;
    } else {
        return unsupported(address);
    }
    return succeeded(daveWriteBytes(m_connection, areaCode, dbNumber, start, bytes.size(), bytes.constData()));
}

bool DriverS7_300_Ethernet::writeBits(const QString &address, const QByteArray &data, int count)
{
    QByteArray area;
    int dbNumber = 0;
    int byte = 0;
    int bit = 0;
    if (!parseBitAddress(address, area, dbNumber, byte, bit)) {
        return unsupported(address);
    }
    // Bits the data does not hold are written as 0.
    QByteArray bits = data;
    bits.append(QByteArray(qMax(0, (count + 7) / 8 - bits.size()), '\0'));
    const int areaCode = GetAreaCode(area);
    for (int i = 0; i < count; ++i) {
        // One request per bit leaves the neighbouring bits alone. bit + i may pass 7, as the
        // library addresses bit 8 * byte + bit: byte 4 with bit 9 is bit 1 of byte 5. A failure
        // part way leaves the earlier bits written, and a further attempt starts again from the
        // first.
        const int result = getBit(bits, i) ? daveSetBit(m_connection, areaCode, dbNumber, byte, bit + i)
                                           : daveClrBit(m_connection, areaCode, dbNumber, byte, bit + i);
        if (!succeeded(result))
            return false;
    }
    return true;
}
