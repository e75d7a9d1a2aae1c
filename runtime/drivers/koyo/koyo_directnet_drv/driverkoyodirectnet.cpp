/*
 * Maps PLC address texts to DirectNET memory and moves values there in as many transactions as
 * their size needs. A public read or write runs its one-try counterpart inside the retry loop;
 * that try resolves the address, checks the station and passes the work to the bit or range
 * helpers. Conditions that a retry cannot change end the loop at once, while line failures leave
 * the transaction's text for the next try or the final report. The resolved area carries the unit
 * size and bit offset that the later steps calculate with.
 */
#include "driverkoyodirectnet.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "directnetframe.h"
#include "directnettransaction.h"
#include "drivertools.h"

namespace {

const DriverIdentity koyoIdentity = {
    "Koyo DirectNet Series", "Koyo", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,ODD,8,1",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 1},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

bool isVMemory(const QString &text)
{
    return text.startsWith(QLatin1Char('V'), Qt::CaseInsensitive);
}

// The largest whole number of address steps one transaction carries.
int transactionBytes(int unitBytes)
{
    // Integer division drops the odd byte: 255 / 2 * 2 = 254 for V memory, 255 for the bit
    // memories. A word is therefore never split between two transactions.
    return DirectNet::MaxTransactionBytes / unitBytes * unitBytes;
}

} // namespace

DriverKoyoDirectNet::DriverKoyoDirectNet()
    : DriverBase(koyoIdentity)
{
}

QByteArray DriverKoyoDirectNet::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray values;
    // The body returns nothing, so the result leaves through the captured variable, and it is
    // dropped when the attempts fail.
    const bool done = attempt(channel, QStringLiteral("read"), command.address,
                              [&] { values = readOnce(channel, command); });
    return done ? values : QByteArray();
}

bool DriverKoyoDirectNet::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    bool written = false;
    const bool done = attempt(channel, QStringLiteral("write"), command.address,
                              [&] { written = writeOnce(channel, command, data); });
    return done && written;
}

bool DriverKoyoDirectNet::attempt(AbstractDeviceInterface *channel, const QString &operation,
                                  const QString &address, const std::function<void()> &body)
{
    const bool done = runAttempts(channel, [&] {
        // Supplies the minimum pause only when the node's own delay is below 1 ms.
        if (channel->getDelay() < 1)
            HRSleep(1);
        body();
    });
    // The prefix is added once, after the last attempt, so retries do not pile up several
    // prefixes.
    if (!done)
        setCommError(operation + QLatin1Char(' ') + address + QStringLiteral(": ") + getLastError());
    return done;
}

bool DriverKoyoDirectNet::resolve(const QString &text, Area &area)
{
    // V memory is handled first because the bit-memory table has no row for it. V2000 is octal and
    // gives address 1024, with two bytes to each address step.
    if (isVMemory(text)) {
        area.dataType = DirectNet::VMemoryType;
        area.address = ExtractPLCDeviceAddress(text, 8);
        area.unitBytes = 2;
        return true;
    }
    const QByteArray symbol = ExtractPrefixSymbol(text);
    const int number = ExtractPLCDeviceAddress(text, 8);
    // For C12, octal 12 is bit 10: the base 0x180 plus 10 / 8 gives address 0x181, and 10 % 8
    // gives bit offset 2.
    area.dataType = DirectNetGetDataType(symbol);
    area.address = DirectNetGetRefAddress(symbol, number);
    area.bitOffset = number % 8;
    // The type '\0' of an unknown symbol counts as false, which leads to the refusal and makes the
    // result false.
    return area.dataType || refuse(QStringLiteral("no such memory"));
}

bool DriverKoyoDirectNet::refuse(const QString &text)
{
    // Besides setting the text this ends the retry loop, since a bad address, station or empty
    // value would be the same on the next try. The constant false lets callers return the call
    // directly.
    setCommError(text);
    stopAttempts();
    return false;
}

bool DriverKoyoDirectNet::readyToSend(AbstractDeviceInterface *channel)
{
    // The enquiry sends station + 0x20 in a single byte, so 223 is the highest station that fits.
    const int station = channel->getStationId();
    return (station >= 0 && station <= DirectNet::MaxStation)
        || refuse(QStringLiteral("Station number error (setting no is %1)").arg(station));
}

QByteArray DriverKoyoDirectNet::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    Area area;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (!resolve(command.address, area) || !readyToSend(channel))
            return QByteArray();
        return readBits(channel, area, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType: {
        if (!resolve(command.address, area) || !readyToSend(channel))
            return QByteArray();
        const int bytes = command.getDataSize();
        // Rounds up to whole address steps: 5 bytes become 6 in V memory and stay 5 in the bit
        // memories. The caller receives the rounded length.
        return readRange(channel, area, (bytes + area.unitBytes - 1) / area.unitBytes * area.unitBytes);
    }
    default:
        return QByteArray();
    }
}

bool DriverKoyoDirectNet::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                    const QByteArray &data)
{
    Area area;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return resolve(command.address, area) && readyToSend(channel)
            && writeBits(channel, area, data, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::QWordType:
    case CommunicatorCommand::BlockType: {
        if (!resolve(command.address, area) || !readyToSend(channel))
            return false;
        // Only V memory data pass through the 16-bit conversion; the byte-wide memories take the
        // data as given.
        const QByteArray value = area.unitBytes == 2 ? To16bitsData(ToSafeData(command, data)) : data;
        return !value.isEmpty() ? writeRange(channel, area, value) : refuse(QStringLiteral("no data to write"));
    }
    default:
        return false;
    }
}

QByteArray DriverKoyoDirectNet::readBits(AbstractDeviceInterface *channel, const Area &area, int count)
{
    if (count < 1)
        return QByteArray();
    // The offset counts toward the size: 4 bits from offset 6 occupy bits 6 to 9 and so need two
    // bytes.
    const QByteArray bytes = readRange(channel, area, int(NumOfBitsToNumOfBytes(area.bitOffset, count)));
    return bytes.isEmpty() ? QByteArray() : BitRunFrom(bytes, area.bitOffset, count);
}

bool DriverKoyoDirectNet::writeBits(AbstractDeviceInterface *channel, const Area &area, const QByteArray &bits,
                                    int count)
{
    if (count < 1 || bits.isEmpty())
        return refuse(QStringLiteral("no data to write"));
    // The bytes are fetched first because the slave is written in whole bytes. Setting 3 bits from
    // offset 6 changes bits 6 to 8 of two bytes, and the other 13 bits go back as they were read.
    // If the read fails, nothing is written.
    QByteArray bytes = readRange(channel, area, int(NumOfBitsToNumOfBytes(area.bitOffset, count)));
    if (bytes.isEmpty())
        return false;
    for (int i = 0; i < count; ++i)
        setBit(bytes, area.bitOffset + i, getBit(bits, i));
    // The slave needs a pause between the two transactions.
    HRSleep(static_cast<unsigned long>(qMax(1, channel->getDelay())));
    return writeRange(channel, area, bytes);
}

// Reading 600 bytes of V memory takes parts of 254, 254 and 92 bytes. The address advances in
// words, not bytes, so the parts start 0, 127 and 254 steps into the area.
QByteArray DriverKoyoDirectNet::readRange(AbstractDeviceInterface *channel, const Area &area, int bytes)
{
    DirectNetTransaction transaction(channel);
    const int step = transactionBytes(area.unitBytes);
    QByteArray values;
    for (int done = 0; done < bytes; done += step) {
        const int part = qMin(step, bytes - done);
        if (!clearLineForRequest(channel))
            return QByteArray();
        const QByteArray block = transaction.read(area.dataType, area.address + done / area.unitBytes, part);
        // One failed part discards the parts already read, so a caller gets the full range or
        // nothing.
        if (block.isEmpty()) {
            setCommError(transaction.error());
            return QByteArray();
        }
        values += block;
    }
    return values;
}

// Parts sent before a failure stay written in the PLC; another attempt starts again from the first
// byte.
bool DriverKoyoDirectNet::writeRange(AbstractDeviceInterface *channel, const Area &area, const QByteArray &data)
{
    DirectNetTransaction transaction(channel);
    const int step = transactionBytes(area.unitBytes);
    for (int done = 0; done < data.size(); done += step) {
        if (!clearLineForRequest(channel))
            return false;
        // The last part may be shorter than a step, as mid() stops at the end of the data.
        if (!transaction.write(area.dataType, area.address + done / area.unitBytes, data.mid(done, step))) {
            setCommError(transaction.error());
            return false;
        }
    }
    return true;
}
