/*
 * Speaks Modbus to a servo and keeps some holding registers in a table in the driver instead of
 * the slave. read() and write() parse the address once and hand a single attempt, readOnce() or
 * writeOnce(), to ModbusAttemptLoop, which may run it again. Ordinary addresses go to
 * ModbusMaster. Word and bit writes at special offsets change m_specialRegisters, and those that
 * reach the value entry are also sent to the table's stations one by one. The table outlives a
 * command, so earlier writes decide where a later broadcast goes.
 */
#include "drivertecomodbusservo.h"

#include "communicatorcommand.h"
#include "modbusaddress.h"
#include "modbusattemptloop.h"
#include "modbusbits.h"
#include "modbuslimittexts.h"
#include "modbusmaster.h"

using ModbusArea::beginsWith;

namespace {

ModbusMasterRules servoRules()
{
    ModbusMasterRules rules;
    rules.refuseWideStations = true;
    rules.pauseBetweenFn6Registers = false;
    // A register bit is written by reading its register, changing the bit and writing the register
    // back; this pause lies between the two requests.
    rules.pauseBeforeBitWriteBack = true;
    return rules;
}

} // namespace

DriverTecoModbusServo::DriverTecoModbusServo()
    : m_transport(m_errors)
{
}

QString DriverTecoModbusServo::name()
{
    return QStringLiteral("Teco Modbus Servo");
}

QString DriverTecoModbusServo::getStringBasedDefaultDriverSetting()
{
    return QStringLiteral("RS485,9600,NONE,8,2");
}

QByteArray DriverTecoModbusServo::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const ModbusAddress address = ModbusAddress::parse(command.address);
    ModbusMaster master(channel, m_transport, m_errors, servoRules());
    return ModbusAttemptLoop(channel, m_errors).read(command, [&] {
        return readOnce(master, command, address);
    });
}

bool DriverTecoModbusServo::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &data)
{
    const ModbusAddress address = ModbusAddress::parse(command.address);
    ModbusMaster master(channel, m_transport, m_errors, servoRules());
    // A retried broadcast goes on at the station where the last attempt failed.
    int stationsDone = 0;
    return ModbusAttemptLoop(channel, m_errors).write(command, [&] {
        return writeOnce(master, command, address, data, stationsDone);
    });
}

QByteArray DriverTecoModbusServo::readOnce(ModbusMaster &master, const CommunicatorCommand &command,
                                           const ModbusAddress &address)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        if (ModbusArea::isBits(address.area))
            return master.readDIDOs(address.area, address.offset, command.length);
        return master.readIRHRbits(address.area, address.offset, address.bit, command.length);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        return master.readBytes(address.area, address.offset, command.length);
    case CommunicatorCommand::WordType:
        // Word reads are the only kind answered from the table. The other types go to the slave
        // even at a special offset.
        if (ModbusArea::isHoldingRegisters(address.area) && TecoServoRegisters::isSpecial(address.offset))
            return readSpecialHRWords(master, address.area, address.offset, command.length);
        return master.readWords(address.area, address.offset, command.length);
    case CommunicatorCommand::DWordType:
        return master.readDWords(address.area, address.offset, command.length,
                                 ModbusArea::hasSwappedWords(command.address));
    default:
        return QByteArray();
    }
}

bool DriverTecoModbusServo::writeOnce(ModbusMaster &master, const CommunicatorCommand &command,
                                      const ModbusAddress &address, const QByteArray &data, int &stationsDone)
{
    // The two prefixes exclude each other, since FN6HR does not begin with HR. The word order is a
    // separate question, taken from the full address.
    const bool hr = beginsWith(address.area, "HR");
    const bool fn6 = beginsWith(address.area, "FN6HR");
    const bool swapped = ModbusArea::hasSwappedWords(command.address);
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        // Bit and word writes get stationsDone because only they can end in a broadcast; byte and
        // double word writes go straight to the master.
        return writeBits(master, command, address, data, stationsDone);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
        if (hr)
            return master.writeBytes(address.offset, data);
        if (fn6)
            return master.writeBytesWithFN6(address.offset, data);
        return refuse("byte", command);
    case CommunicatorCommand::WordType:
        return writeWords(master, command, address, data, stationsDone);
    case CommunicatorCommand::DWordType:
        if (hr)
            return master.writeDWords(address.offset, data, swapped);
        if (fn6)
            return master.writeDWordsWithFN6(address.offset, data, swapped);
        return refuse("double word", command);
    default:
        return false;
    }
}

bool DriverTecoModbusServo::writeBits(ModbusMaster &master, const CommunicatorCommand &command,
                                      const ModbusAddress &address, const QByteArray &data, int &stationsDone)
{
    const QVector<bool> bits = ModbusBits::fromBytes(data);
    // Judged by the offset alone, so it is used only in the register branches below. A coil with
    // the same offset is an ordinary coil.
    const bool special = TecoServoRegisters::isSpecial(address.offset);
    if (beginsWith(address.area, "DO"))
        return master.writeCoils(address.offset, ModbusBits::pack(bits), bits.size());
    if (beginsWith(address.area, "FN5DO"))
        return master.writeCoilsWithFN5(address.offset, bits);
    if (beginsWith(address.area, "HR")) {
        if (special)
            return writeSpecialHRbit(master, address.offset, address.bit, data, stationsDone, WriteFunction::Fn16);
        return master.writeHRbit(address.offset, address.bit, bits);
    }
    if (beginsWith(address.area, "FN6HR")) {
        if (special)
            return writeSpecialHRbit(master, address.offset, address.bit, data, stationsDone, WriteFunction::Fn6);
        return master.writeHRbitWithFN6(address.offset, address.bit, bits);
    }
    return refuse("bit", command);
}

bool DriverTecoModbusServo::writeWords(ModbusMaster &master, const CommunicatorCommand &command,
                                       const ModbusAddress &address, const QByteArray &data, int &stationsDone)
{
    const bool special = TecoServoRegisters::isSpecial(address.offset);
    if (beginsWith(address.area, "HR")) {
        // Both special branches fill the same table; the function code matters only for the word
        // that is broadcast.
        if (special)
            return writeSpecialHRWords(master, address.offset, data, stationsDone, WriteFunction::Fn16);
        return master.writeWords(address.offset, data);
    }
    if (beginsWith(address.area, "FN6HR")) {
        if (special)
            return writeSpecialHRWords(master, address.offset, data, stationsDone, WriteFunction::Fn6);
        return master.writeWordsWithFN6(address.offset, data);
    }
    return refuse("word", command);
}

// Answers from the table, after refreshing the value entry from the line if the range includes it.
// The area serves only the error text.
QByteArray DriverTecoModbusServo::readSpecialHRWords(ModbusMaster &master, const QByteArray &area,
                                                     unsigned short offset, int count)
{
    const int first = TecoServoRegisters::entryOf(offset);
    // The table ends at 60010; register 1300 is the only one read back.
    if (count < 0 || first + count > TecoServoRegisters::entryCount) {
        m_errors.set(ModbusLimitTexts().text(ModbusOperation::ReadWords, count, area, offset));
        return QByteArray();
    }
    // True when the range reaches the value entry: starting right at it, a count of 1 does and a
    // count of 0 doesn't. While entry 0 is zero nothing is sent, and the stored value is returned.
    if (first + count > TecoServoRegisters::valueEntry && m_specialRegisters.entry(0) != 0) {
        // The station comes from the table, not from the command's address.
        const QByteArray value = master.readWords("HR", TecoServoRegisters::broadcastOffset, 1,
                                                  ModbusStation::fixed(m_specialRegisters.readBackStation()));
        // A failed read returns no bytes and leaves the stored word as it was.
        if (!value.isEmpty())
            m_specialRegisters.storeWords(TecoServoRegisters::valueEntry, value);
    }
    return m_specialRegisters.words(first, count);
}

// Splits the data at the value entry: words before it are only stored, the value word is
// broadcast.
bool DriverTecoModbusServo::writeSpecialHRWords(ModbusMaster &master, unsigned short offset, const QByteArray &data,
                                                int &stationsDone, WriteFunction function)
{
    const int first = TecoServoRegisters::entryOf(offset);
    const int words = data.size() / 2;
    // The write ends before the value entry, so it succeeds without any request on the line.
    if (first + words <= TecoServoRegisters::valueEntry) {
        m_specialRegisters.storeWords(first, data);
        return true;
    }
    // Only the 60010 word is broadcast; a write past the table is refused.
    if (first + words > TecoServoRegisters::entryCount) {
        m_errors.set(ModbusLimitTexts().text(ModbusOperation::WriteWords, words, "HR", offset));
        return false;
    }
    // Stored ahead of the broadcast, because broadcast() takes its stations from this table and
    // the same write may set them. If first lies two entries before the value, bytes 0 to 3 are
    // stored here and bytes 4 and 5 are broadcast. A retry stores the same words again, with no
    // further effect.
    m_specialRegisters.storeWords(first, data.left(2 * (TecoServoRegisters::valueEntry - first)));
    const QByteArray value = data.mid(2 * (TecoServoRegisters::valueEntry - first), 2);
    const bool sent = broadcast(master, stationsDone, [&](unsigned char station) {
        const ModbusStation to = ModbusStation::fixed(station);
        return function == WriteFunction::Fn6
                   ? master.writeWordsWithFN6(TecoServoRegisters::broadcastOffset, value, to)
                   : master.writeWords(TecoServoRegisters::broadcastOffset, value, to);
    });
    // The value is kept only once the broadcast has succeeded; after a failure the table still
    // holds the old one.
    if (sent)
        m_specialRegisters.storeWords(TecoServoRegisters::valueEntry, value);
    return sent;
}

// For entries other than the value this changes just the table and sends nothing, so it can't fail
// there.
bool DriverTecoModbusServo::writeSpecialHRbit(ModbusMaster &master, unsigned short offset, unsigned char bit,
                                              const QByteArray &data, int &stationsDone, WriteFunction function)
{
    const int entry = TecoServoRegisters::entryOf(offset);
    bool written = true;
    if (entry == TecoServoRegisters::valueEntry) {
        const QVector<bool> bits = ModbusBits::fromBytes(data);
        // Each station gets its own read and write back, so its other bits in the register keep
        // that station's values.
        written = broadcast(master, stationsDone, [&](unsigned char station) {
            const ModbusStation to = ModbusStation::fixed(station);
            return function == WriteFunction::Fn6
                       ? master.writeHRbitWithFN6(TecoServoRegisters::broadcastOffset, bit, bits, to)
                       : master.writeHRbit(TecoServoRegisters::broadcastOffset, bit, bits, to);
        });
    }
    if (written)
        m_specialRegisters.setBit(entry, bit, !data.isEmpty() && data.at(0) != 0);
    m_specialRegisters.limitStationCount(entry);
    return written;
}

// Runs writeStation for the table's stations in order and stops at the first failure. stationsDone
// belongs to write() and lasts over its attempts: with three stations and a failure at the second
// it stays 1, so the next attempt starts there and does not write the first one again. With no
// stations it returns true and sends nothing.
bool DriverTecoModbusServo::broadcast(ModbusMaster &master, int &stationsDone,
                                      const std::function<bool(unsigned char)> &writeStation)
{
    const int stations = m_specialRegisters.broadcastCount();
    while (stationsDone < stations) {
        if (!writeStation(m_specialRegisters.broadcastStation(stationsDone)))
            return false;
        // Counted only after a success. The pause falls between stations and not after the last,
        // so three stations make two pauses.
        if (++stationsDone < stations)
            master.pause();
    }
    return true;
}

// Returns false in every case, so that callers can record the error and fail in one statement.
bool DriverTecoModbusServo::refuse(const char *kind, const CommunicatorCommand &command)
{
    m_errors.set(ModbusLimitTexts::areaWriteText(kind, command.address));
    return false;
}
