/*
 * Turns commands into request frames and checks the replies, one frame at a time. read() and
 * write() sort a command by its data type and run the matching helper inside runAttempts(), which
 * can run the same lambda again after a failure. The helper turns the address text into a memory
 * address, splits the access and hands each frame to exchange(), which leaves a checked reply in
 * m_reply. Data has to be taken out of m_reply before the next exchange() replaces it. Failures
 * travel in the base class's error state beside the return values.
 */
#include "drivervigorascii.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "stationframes.h"
#include "vigorascii.h"

using namespace Vigor;

namespace {

const DriverIdentity vigorAsciiIdentity = {
    "VB/VH/M Series", "Vigor", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,19200,EVEN,7,1",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// QWordType is left out on purpose of this test: write() accepts it with a check of its own, while
// read() turns it away.
bool isWordRoad(int type)
{
    return type == CommunicatorCommand::ByteType || type == CommunicatorCommand::WordType
           || type == CommunicatorCommand::DWordType || type == CommunicatorCommand::BlockType;
}

bool isBitRoad(int type)
{
    return type == CommunicatorCommand::BitType || type == CommunicatorCommand::BitRunType;
}

} // namespace

DriverVigorAscii::DriverVigorAscii()
    : DriverBase(vigorAsciiIdentity)
{
    takeRepliesOnlyFromTheAskedStation();
    m_reply.reserve(ReplyBufferSize);
}

QByteArray DriverVigorAscii::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const int type = command.dataType;
    // An unsupported type gives an empty result with the error cleared, so a caller cannot tell it
    // from a failure by hasError().
    if (!isWordRoad(type) && !isBitRoad(type)) {
        clearError();
        return QByteArray();
    }
    // Each attempt assigns this anew, so a retry never appends to what a failed attempt had read.
    QByteArray values;
    runAttempts(channel, [&] { values = isBitRoad(type) ? readBits(channel, command) : readBytes(channel, command); });
    return hasError() ? QByteArray() : values;
}

bool DriverVigorAscii::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    const int type = command.dataType;
    if (!isWordRoad(type) && !isBitRoad(type) && type != CommunicatorCommand::QWordType) {
        clearError();
        return false;
    }
    return runAttempts(channel, [&] {
        if (isBitRoad(type))
            writeBits(channel, command, data);
        else
            writeBytes(channel, command, data);
    });
}

bool DriverVigorAscii::symbolOf(const CommunicatorCommand &command, QByteArray &symbol)
{
    symbol = ExtractPrefixSymbol(command.address).toUpper();
    if (ClassOf(symbol) != DeviceClass::None)
        return true;
    // The text is the same on each attempt, so a retry could not succeed; stopAttempts() ends the
    // call here.
    fail(command.address, QStringLiteral(": invalid address"));
    stopAttempts();
    return false;
}

QByteArray DriverVigorAscii::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray symbol;
    if (!symbolOf(command, symbol))
        return QByteArray();
    const int bytes = command.getDataSize();
    const int address = GetDataAddr(symbol, ExtractDevAddr(command.address));
    // Cells are read whole and the surplus is cut off: 3 bytes from D100 are read as 4, and left()
    // drops the last.
    return readMemory(channel, command.address, symbol, address, GetSafeDataSize(symbol, bytes)).left(bytes);
}

QByteArray DriverVigorAscii::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray symbol;
    if (!symbolOf(command, symbol))
        return QByteArray();
    const int n = ExtractDevAddr(command.address);
    const int count = command.length;
    // Bit memory is addressed by bytes, so a run can start inside one. For M13 with length 10 the
    // offset is 5, the first byte is 0x81, and bits 5 to 14 take two bytes.
    const int offset = n % 8;
    QByteArray bits = readMemory(channel, command.address, symbol, GetDataAddr(symbol, n),
                                 int(NumOfBitsToNumOfBytes(uint(offset), uint(count))));
    if (hasError())
        return QByteArray();
    // The shift comes first: it brings the first bit asked for down to bit 0, and the next two
    // calls cut the array by a count that starts there.
    RightShiftNBits(bits, offset);
    FitBitArray(bits, count);
    clearUnnecessaryBits(bits, count);
    return bits;
}

// Bit devices are read up to 129 bytes a request, cells up to 128, which divides by 2 and by 4 and
// so never cuts a word or a counter. 300 bytes from D go as 128, 128 and 44. If one request fails,
// the bytes already gathered are dropped. A size of 0 sends nothing and sets no error.
QByteArray DriverVigorAscii::readMemory(AbstractDeviceInterface *channel, const QString &text,
                                        const QByteArray &symbol, int address, int bytes)
{
    // Word cells stay whole in every request.
    const int perRequest = ClassOf(symbol) == DeviceClass::Bit ? MaxReadBytes : MaxWriteBytes;
    QByteArray values;
    for (int done = 0; done < bytes; done += perRequest) {
        const int count = qMin(perRequest, bytes - done);
        if (!exchange(channel, text, PackReadContinuousDataCmd(channel->getStationId(), address + done, count)))
            return QByteArray();
        QByteArray data;
        // exchange() has checked the frame but not how much data it carries; a wrong amount would
        // shift the bytes that follow.
        if (!RCD_RspToByteArray(m_reply, count, data)) {
            fail(text, QStringLiteral(": invalid response length"));
            return QByteArray();
        }
        values += data;
    }
    return values;
}

bool DriverVigorAscii::writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data)
{
    QByteArray symbol;
    if (!symbolOf(command, symbol))
        return false;
    const QByteArray value = ToSafeOutputData(symbol, data);
    const int address = GetDataAddr(symbol, ExtractDevAddr(command.address));
    int done = 0;
    // The loop runs at least once, so even an empty value sends one request. Parts before a failed
    // one stay written in the PLC.
    do {
        const QByteArray part = value.mid(done, MaxWriteBytes);
        if (!exchange(channel, command.address,
                      PackWriteContinuousDataCmd(channel->getStationId(), address + done, part)))
            return false;
        done += MaxWriteBytes;
    } while (done < value.size());
    return true;
}

bool DriverVigorAscii::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &data)
{
    QByteArray symbol;
    if (!symbolOf(command, symbol))
        return false;
    const int n = ExtractDevAddr(command.address);
    // Each bit costs a whole exchange, and a retry starts again from the first bit. Setting or
    // resetting a bit twice leaves the same state, so the repeat does no harm.
    for (int i = 0; i < command.length; ++i) {
        const int bitAddress = GetContactAddr(symbol, (n + i) & 0xFFFF);
        // Bits beyond the end of the data count as off and are reset.
        const bool on = i / 8 < data.size() && getBit(data, i);
        if (!exchange(channel, command.address, PackForceBitsCmd(channel->getStationId(), bitAddress, on)))
            return false;
    }
    return true;
}

bool DriverVigorAscii::exchange(AbstractDeviceInterface *channel, const QString &text, const QByteArray &request)
{
    if (!clearLineForRequest(channel))
        return false;
    QByteArray bytes = request;
    // The station is kept as its two characters from the request, so replies are compared as text
    // without parsing.
    m_station = bytes.mid(1, 2);
    if (channel->write(bytes.data(), bytes.size()) != bytes.size())
        return fail(text, QStringLiteral(": PLC no response"));
    // A reply runs from its STX to its ETX and two sum digits and names its
    // station; another station's whole one (a neighbour's late reply) is
    // passed over, one too short to name any is this one's to fail.
    m_reply = takeAnswer(receiveStationFrame(channel, ReplyBufferSize, StationFrameBounds{QByteArray(1, Stx), Etx, 2},
                                             [this](const QByteArray &reply) {
                                                 return reply.size() < 3 || reply.mid(1, 2) == m_station;
                                             }));
    const int received = m_reply.size();
    // A reply without data has 10 characters: STX, station, command and error code of two each,
    // ETX and two for the sum. Anything shorter would break the fixed positions used below.
    if (received <= 9)
        return fail(text, received == 0 ? QStringLiteral(": PLC no response") : QStringLiteral(": packet loss"));
    // The sum covers the station up to and including ETX. In a 10-character reply that is the 7
    // characters from index 1, leaving out STX and the sum itself.
    if (m_reply.right(2).toUpper() != CheckSum(m_reply.mid(1, received - 3)))
        return fail(text, QStringLiteral(" : check sum error"));
    if (m_reply.at(0) != Stx || m_reply.mid(1, 2) != m_station)
        return fail(text, QStringLiteral(": invalid station"));
    // The reply names the request's command: a late reply of another
    // command (a read's, for a write) is not this one's answer.
    if (m_reply.mid(3, 2) != request.mid(3, 2))
        return fail(text, QStringLiteral(": invalid response"));
    quint32 code = 0;
    // The error code is read after the sum, station and command have matched, so a damaged or
    // foreign reply is not reported as the PLC's refusal.
    if (!hexFieldValue(m_reply.constData() + 5, 2, code))
        return fail(text, QStringLiteral(": invalid response"));
    if (code != 0) {
        // The PLC's answer to this request alone, whatever the code.
        setAddressRefused(QStringLiteral("read ") + text + QString::asprintf(": error code = %02X", code));
        return false;
    }
    return true;
}

// Writes report with the same texts as reads.
bool DriverVigorAscii::fail(const QString &text, const QString &what)
{
    // Returns false so that callers can report and leave in one statement.
    setCommError(QStringLiteral("read ") + text + what);
    return false;
}
