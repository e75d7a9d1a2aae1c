/*
 * Turns reads and writes of Modbus areas into requests and hands them to the transport. A public
 * operation checks its limits and resolves the station before anything is sent, then builds its
 * PDU and passes it to transact(), which goes through exchangeInStep() to the transport. Long
 * block writes are cut up by inRequests(), while a read must fit one request. Failures leave their
 * text in the shared error state and come back as an empty array or false. Register data is in
 * wire order in the private helpers and converted in the public methods, except where a parameter
 * or result is named wire.
 */
#include "modbusmaster.h"

#include "abstractdeviceinterface.h"
#include "drivertools.h"
#include "modbusaddress.h"
#include "modbuserrorstate.h"
#include "modbuspdu.h"
#include "modbustransport.h"

#include <utility>

namespace {

// Register limits of a single request. In bytes they are 250 and 246, so the byte count still fits
// its one byte.
constexpr int maxReadRegisters = 125;
constexpr int maxWriteRegisters = 123;
// One past the highest 16-bit address; a range may end here but not beyond.
constexpr int addressSpace = 65536;

bool isRead(unsigned char function)
{
    // Relies on the four read functions having consecutive codes, 1 to 4.
    return function >= ReadCoils && function <= ReadInputRegisters;
}

QByteArray registerAt(const QByteArray &wire, int index)
{
    // Two bytes per register: index 3 takes bytes 6 and 7.
    return wire.mid(2 * index, 2);
}

} // namespace

ModbusMaster::ModbusMaster(AbstractDeviceInterface *channel, ModbusTransport &transport, ModbusErrorState &errors,
                           const ModbusMasterRules &rules)
    : m_channel(channel)
    , m_transport(transport)
    , m_errors(errors)
    , m_rules(rules)
{
}

QByteArray ModbusMaster::readDIDOs(const QByteArray &area, unsigned short offset, int count)
{
    unsigned char station = 0;
    // The limits come first, so a command that breaks both rules reports its limits, not its
    // station.
    if (!checkLimits(ModbusOperation::ReadBits, count, m_rules.maxReadBits, offset, area, count)
        || !resolveStation(ModbusStation::ofChannel(), station))
        return QByteArray();
    // Any area other than coils is read as discrete inputs.
    const unsigned char function = ModbusArea::isCoils(area) ? ReadCoils : ReadDiscreteInputs;
    QByteArray bits;
    if (!transact(station, ModbusPdu::readRequest(function, offset, ushort(count)), ushort(count), &bits))
        return QByteArray();
    clearUnnecessaryBits(bits, count);
    return bits;
}

QByteArray ModbusMaster::readWords(const QByteArray &area, unsigned short offset, int count, ModbusStation station)
{
    // The reply's bytes are turned to host order where they stand: every
    // block read comes this way.
    QByteArray words = readRegisters(area, offset, count, ModbusOperation::ReadWords, station);
    // An empty array means the read failed, with the error already set.
    if (!words.isEmpty())
        toLittleEndianUShortArray(words);
    return words;
}

QByteArray ModbusMaster::readDWords(const QByteArray &area, unsigned short offset, int count, bool highWordFirst)
{
    // Two registers per double word, so 62 is the most one read can carry: 124 of the 125
    // registers.
    const QByteArray wire = readRegisters(area, offset, 2 * count, ModbusOperation::ReadDWords,
                                          ModbusStation::ofChannel());
    if (wire.isEmpty())
        return wire;
    const uchar *data = reinterpret_cast<const uchar *>(wire.constData());
    // With the high word first, the four bytes are converted as one number; otherwise each
    // register is converted alone and the two words keep their order.
    return highWordFirst ? fromBigEndianULongArray(data, count) : fromBigEndianUShortArray(data, 2 * count);
}

QByteArray ModbusMaster::readBytes(const QByteArray &area, unsigned short offset, int count)
{
    // Registers hold two bytes, so an odd count reads one byte too many, which truncate() drops: 5
    // bytes take 3 registers. qMax keeps a negative count from becoming a huge unsigned one.
    const int registers = int(NumOfBytesToNumOfWords(uint(qMax(0, count))));
    QByteArray bytes = readRegisters(area, offset, registers, ModbusOperation::ReadBytes, ModbusStation::ofChannel());
    if (!bytes.isEmpty()) {
        toLittleEndianUShortArray(bytes);
        bytes.truncate(count);
    }
    return bytes;
}

QByteArray ModbusMaster::readIRHRbits(const QByteArray &area, unsigned short offset, unsigned char bit, int count)
{
    // The start bit counts too: 4 bits from bit 14 reach into a second register.
    const QByteArray words = readWords(area, offset, int(NumOfBitsToNumOfWords(bit, uint(count))));
    return words.isEmpty() ? words : BitRunFrom(words, bit, count);
}

bool ModbusMaster::writeCoils(unsigned short offset, const QByteArray &bits, int count)
{
    unsigned char station = 0;
    // Whole bytes per request, so that each one's bits start a byte.
    const int perRequest = m_rules.maxWriteCoils - m_rules.maxWriteCoils % 8;
    // The station is resolved first here, with the flag that marks a coil block write. The limit
    // is the whole address space, since inRequests() does the splitting.
    return resolveStation(ModbusStation::ofChannel(), station, true)
        && checkLimits(ModbusOperation::WriteCoils, count, addressSpace, offset, "DO", count)
        && inRequests(count, perRequest, [&](int first, int run) {
               // first is a multiple of perRequest and so of 8, which makes first / 8 exact. A
               // limit of 100 coils, for example, gives requests of 96, and the second starts at
               // byte 12.
               const QByteArray part =
                   run == count ? bits : bits.mid(first / 8, int(NumOfBitsToNumOfBytes(0, uint(run))));
               return transact(station, ModbusPdu::writeMultipleCoils(ushort(offset + first), ushort(run), part),
                               ushort(run));
           });
}

bool ModbusMaster::writeCoilsWithFN5(unsigned short offset, const QVector<bool> &coils)
{
    unsigned char station = 0;
    // The limit of one block request applies to the whole series, although each coil travels in
    // its own request.
    return resolveStation(ModbusStation::ofChannel(), station)
        && checkLimits(ModbusOperation::WriteCoils, coils.size(), m_rules.maxWriteCoils, offset, "DO", coils.size())
        && writeCoilsWithFN5At(station, offset, coils);
}

bool ModbusMaster::writeCoilsWithFN5At(unsigned char station, unsigned short offset, const QVector<bool> &coils)
{
    // Stops at the first failure; coils already written stay written.
    for (int k = 0; k < coils.size(); ++k) {
        if (!transact(station, ModbusPdu::writeSingleCoil(ushort(offset + k), coils.at(k)), 1))
            return false;
    }
    return true;
}

bool ModbusMaster::writeWords(unsigned short offset, const QByteArray &data, ModbusStation station)
{
    return writeRegisters(offset, toBigEndianUShortArray(data), ModbusOperation::WriteWords, station);
}

bool ModbusMaster::writeBytes(unsigned short offset, const QByteArray &data)
{
    return writeRegisters(offset, toBigEndianUShortArray(data), ModbusOperation::WriteBytes,
                          ModbusStation::ofChannel());
}

bool ModbusMaster::writeDWords(unsigned short offset, const QByteArray &data, bool highWordFirst)
{
    // The same choice as in readDWords(), the other way round: whole double words are converted,
    // or single registers with their order kept.
    const QByteArray wire = highWordFirst ? toBigEndianULongArray(data) : toBigEndianUShortArray(data);
    return writeRegisters(offset, wire, ModbusOperation::WriteDWords, ModbusStation::ofChannel());
}

// The value is already in wire order, and the request always names one register. The series below
// call this once per register with two bytes.
bool ModbusMaster::writeWordWithFN6(unsigned short offset, const QByteArray &wireValue, ModbusStation station)
{
    unsigned char number = 0;
    const int registers = wireValue.size() / 2;
    return checkLimits(ModbusOperation::WriteWordFn6, registers, maxWriteRegisters, offset, "HR")
        && resolveStation(station, number)
        && transact(number, ModbusPdu::writeSingleRegister(offset, wireValue), 1);
}

bool ModbusMaster::writeWordsWithFN6(unsigned short offset, const QByteArray &data, ModbusStation station)
{
    return writeRegistersWithFN6(offset, toBigEndianUShortArray(data), ModbusOperation::WriteWordsFn6, station,
                                 m_rules.pauseBetweenFn6Registers);
}

bool ModbusMaster::writeBytesWithFN6(unsigned short offset, const QByteArray &data)
{
    return writeRegistersWithFN6(offset, toBigEndianUShortArray(data), ModbusOperation::WriteBytesFn6,
                                 ModbusStation::ofChannel(), m_rules.pauseBetweenFn6Registers);
}

bool ModbusMaster::writeDWordsWithFN6(unsigned short offset, const QByteArray &data, bool highWordFirst)
{
    const QByteArray wire = highWordFirst ? toBigEndianULongArray(data) : toBigEndianUShortArray(data);
    return writeRegistersWithFN6(offset, wire, ModbusOperation::WriteDWordsFn6, ModbusStation::ofChannel(),
                                 m_rules.pauseBetweenFn6Registers);
}

bool ModbusMaster::writeHRbit(unsigned short offset, unsigned char bit, const QVector<bool> &values,
                              ModbusStation station)
{
    // Read, change, write back: the bits around the run are written as they were just read, from
    // the same station.
    const QByteArray registers = readBitsForWrite(offset, bit, values, station);
    if (registers.isEmpty())
        return false;
    if (m_rules.pauseBeforeBitWriteBack)
        pause();
    return writeWords(offset, registers, station);
}

bool ModbusMaster::writeHRbitWithFN6(unsigned short offset, unsigned char bit, const QVector<bool> &values,
                                     ModbusStation station)
{
    const QByteArray registers = readBitsForWrite(offset, bit, values, station);
    if (registers.isEmpty())
        return false;
    const QByteArray wire = toBigEndianUShortArray(registers);
    // The pause comes before every register, the first included, because a read has just gone out.
    // A plain function 6 series pauses only between its registers.
    for (int i = 0; i < wire.size() / 2; ++i) {
        if (m_rules.pauseBeforeBitWriteBack)
            pause();
        if (!writeWordWithFN6(ushort(offset + i), registerAt(wire, i), station))
            return false;
    }
    return true;
}

QByteArray ModbusMaster::readWideRegisters(unsigned short offset, int count, int registerBytes)
{
    // The reply is as long as that of count x registerBytes / 2 registers.
    const int replyRegisters = count * registerBytes / 2;
    unsigned char station = 0;
    QByteArray wire;
    // The reply size, not the register count, is held against the limit: 10 registers of 4 bytes
    // count as 20, while the request still asks for 10. The result is returned in wire order.
    if (!checkLimits(ModbusOperation::ReadDWords, replyRegisters, maxReadRegisters, offset, "HR")
        || !resolveStation(ModbusStation::ofChannel(), station)
        || !transact(station, ModbusPdu::readRequest(ReadHoldingRegisters, offset, ushort(count)),
                     ushort(replyRegisters), &wire))
        return QByteArray();
    return wire;
}

bool ModbusMaster::writeWideRegisters(unsigned short offset, const QByteArray &wire, int registerBytes)
{
    const int count = wire.size() / registerBytes;
    // With 4-byte registers, 246 / 4 gives 61 per request. The minimum of 1 keeps the split
    // advancing when a single register is wider than 246 bytes.
    const int perRequest = qMax(1, 2 * maxWriteRegisters / registerBytes);
    unsigned char station = 0;
    return checkLimits(ModbusOperation::WriteDWords, count, addressSpace, offset, "HR")
        && resolveStation(ModbusStation::ofChannel(), station)
        && inRequests(count, perRequest, [&](int first, int run) {
               const QByteArray part = run == count ? wire : wire.mid(first * registerBytes, run * registerBytes);
               return transact(station, ModbusPdu::writeMultipleRegisters(ushort(offset + first), ushort(run), part),
                               ushort(run));
           });
}

void ModbusMaster::pause()
{
    // A negative delay counts as none; converted to unsigned it would be a very long sleep.
    HRSleep(ulong(qMax(0, m_channel->getDelay())));
}

QByteArray ModbusMaster::readRegisters(const QByteArray &area, unsigned short offset, int quantity,
                                       ModbusOperation operation, ModbusStation station)
{
    unsigned char number = 0;
    if (!checkLimits(operation, quantity, maxReadRegisters, offset, area) || !resolveStation(station, number))
        return QByteArray();
    // Any area other than holding registers is read as input registers.
    const unsigned char function = ModbusArea::isHoldingRegisters(area) ? ReadHoldingRegisters : ReadInputRegisters;
    QByteArray wire;
    if (!transact(number, ModbusPdu::readRequest(function, offset, ushort(quantity)), ushort(quantity), &wire))
        return QByteArray();
    return wire;
}

bool ModbusMaster::writeRegisters(unsigned short offset, const QByteArray &wire, ModbusOperation operation,
                                  ModbusStation station)
{
    unsigned char number = 0;
    const int registers = wire.size() / 2;
    // A double word never straddles two requests.
    const int perRequest = operation == ModbusOperation::WriteDWords ? maxWriteRegisters - maxWriteRegisters % 2
                                                                     : maxWriteRegisters;
    // Checked against the address space, so that longer writes are split rather than refused: 200
    // registers go out as 123 and 77, or as 122 and 78 when they hold double words.
    return checkLimits(operation, registers, addressSpace, offset, "HR", registers)
        && resolveStation(station, number)
        && inRequests(registers, perRequest, [&](int first, int run) {
               const QByteArray part = run == registers ? wire : wire.mid(2 * first, 2 * run);
               return transact(number, ModbusPdu::writeMultipleRegisters(ushort(offset + first), ushort(run), part),
                               ushort(run));
           });
}

// Calls send with the first element and the length of each run: 300 elements by 123 give (0, 123),
// (123, 123) and (246, 54). The first failure ends the series, and runs already sent are not
// undone.
bool ModbusMaster::inRequests(int quantity, int perRequest, const std::function<bool(int, int)> &send)
{
    // A quantity that fits is sent as one run, which lets the callers pass their data on without
    // cutting a part out of it.
    if (quantity <= perRequest)
        return send(0, quantity);
    for (int first = 0; first < quantity; first += perRequest) {
        if (!send(first, qMin(perRequest, quantity - first)))
            return false;
    }
    return true;
}

bool ModbusMaster::writeRegistersWithFN6(unsigned short offset, const QByteArray &wire, ModbusOperation operation,
                                         ModbusStation station, bool pauseBetween)
{
    const int registers = wire.size() / 2;
    // The whole range is checked before the first register is written. Without this, a series
    // running past the last address would fail only after part of it was sent, at the check in
    // writeWordWithFN6().
    if (!checkLimits(operation, registers, maxWriteRegisters, offset, "HR"))
        return false;
    for (int i = 0; i < registers; ++i) {
        if (i > 0 && pauseBetween)
            pause();
        if (!writeWordWithFN6(ushort(offset + i), registerAt(wire, i), station))
            return false;
    }
    return true;
}

QByteArray ModbusMaster::readBitsForWrite(unsigned short offset, unsigned char bit, const QVector<bool> &values,
                                          ModbusStation station)
{
    QByteArray registers = readWords("HR", offset, int(NumOfBitsToNumOfWords(bit, uint(values.size()))), station);
    // Bit numbers run on across registers: with bit 14, the value at k = 2 lands on bit 16, the
    // first of the second register. A failed read leaves the array empty, which skips the loop and
    // tells the caller.
    for (int k = 0; k < values.size() && !registers.isEmpty(); ++k)
        setBit(registers, bit + k, values.at(k));
    return registers;
}

bool ModbusMaster::resolveStation(ModbusStation station, unsigned char &number, bool coilBlockWrite)
{
    // A fixed station number is taken as it is; the width rule concerns only the channel's id.
    if (station.isFixed()) {
        number = station.number();
        return true;
    }
    const int id = m_channel->getStationId();
    // A coil block write may be exempt from the refusal. Id 257 is then cut to its low byte,
    // station 1, where other requests report an invalid id.
    const bool cut = coilBlockWrite && m_rules.coilBlockWritesCutStation;
    if (m_rules.refuseWideStations && !cut && id > 255) {
        m_errors.set(QString::asprintf("invalid slave id:%d", id));
        return false;
    }
    number = static_cast<unsigned char>(id & 0xFF);
    return true;
}

bool ModbusMaster::checkLimits(ModbusOperation operation, int quantity, int maximum, unsigned short offset,
                               const QByteArray &area, int reportedCount)
{
    // The sum is an int, so it can't wrap: offset 65535 with one element passes, with two it
    // fails. reportedCount plays no part in the test and only feeds the text.
    if (quantity >= 0 && quantity <= maximum && offset + quantity <= addressSpace)
        return true;
    m_errors.set(m_rules.texts.text(operation, reportedCount, area, offset));
    return false;
}

bool ModbusMaster::transact(unsigned char station, const QByteArray &pdu, unsigned short quantity, QByteArray *data)
{
    ModbusRequest request;
    request.station = station;
    request.pdu = pdu;
    request.replyBodySize = ModbusPdu::replyBodySize(request.function(), quantity);
    // No station answers a broadcast, so a read sent to station 0 could never return data.
    if (request.isBroadcast() && m_transport.broadcastsStationZero() && isRead(request.function())) {
        m_errors.set(QStringLiteral("invalid slave id:0"));
        return false;
    }
    QByteArray body;
    if (!exchangeInStep(request, quantity, body))
        return false;
    // The body of a read starts with its byte count, which is dropped so that the caller gets data
    // only. Writes pass no target, and their reply body is ignored.
    if (data) {
        // In place: the body is this call's own.
        body.remove(0, 1);
        *data = std::move(body);
    }
    return true;
}

ModbusRequest ModbusMaster::longerRead(const ModbusRequest &request, unsigned short quantity) const
{
    // Telling bits from registers by this comparison holds only for read functions, and the caller
    // asks for nothing else.
    const bool bits = request.function() <= ReadDiscreteInputs;
    const int most = bits ? m_rules.maxReadBits : maxReadRegisters;
    ModbusRequest longer = request;
    // Finds the smallest larger read whose reply length differs and is not awaited from a failed
    // exchange. For 10 bits, 11 to 16 still fill 2 bytes and are skipped, so 17 is the first
    // candidate; for registers it is one more.
    for (int more = quantity + 1; more <= most && request.offset() + more <= addressSpace; ++more) {
        longer.replyBodySize = ModbusPdu::replyBodySize(request.function(), ushort(more));
        if (longer.replyBodySize == request.replyBodySize)
            continue;
        longer.pdu = ModbusPdu::readRequest(request.function(), request.offset(), ushort(more));
        if (!m_transport.awaitsFailedShape(m_channel, longer))
            return longer;
    }
    // Nothing fits within the limit and the address space: the empty request tells the caller to
    // send the read unchanged.
    return {};
}

bool ModbusMaster::exchangeInStep(const ModbusRequest &request, unsigned short quantity, QByteArray &body)
{
    // After a failure at the station, a read whose reply a late one could
    // pass for asks a few more of its elements: a reply of that length
    // answers it alone, and no silence has to confirm it.
    const ModbusRequest longer = request.isRead() && m_transport.awaitsFailedShape(m_channel, request)
        ? longerRead(request, quantity)
        : ModbusRequest();
    if (!longer.pdu.isEmpty()) {
        if (m_transport.exchange(m_channel, longer, body)) {
            // Cuts the longer reply down to the body the original read would have had: its own
            // byte count, then that many data bytes. For 10 bits that is a count of 2 and two
            // bytes.
            body = char(request.replyBodySize - 1) + body.mid(1, request.replyBodySize - 1);
            const int bits = request.function() <= ReadDiscreteInputs ? quantity % 8 : 0;
            // The last byte may carry values of the extra bits. For 10 bits, 10 % 8 is 2 and the
            // mask 3 keeps the two that were asked for; a remainder of 0 means the byte is full.
            if (bits != 0)
                body[body.size() - 1] = char(uchar(body.at(body.size() - 1)) & ((1 << bits) - 1));
            return true;
        }
        // The station refuses the elements past the read's: asked as it is.
        if (!m_errors.isExceptionReply())
            return false;
        // Drops the exception of the longer read, so that a successful exchange below does not
        // leave the command marked as failed.
        m_errors.clear();
    }
    return m_transport.exchange(m_channel, request, body);
}
