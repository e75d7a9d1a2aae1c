#ifndef MODBUSMASTER_H
#define MODBUSMASTER_H

#include "modbuslimittexts.h"

#include <QByteArray>
#include <QVector>

#include <functional>

class AbstractDeviceInterface;
class ModbusErrorState;
class ModbusTransport;
struct ModbusRequest;

// The station a request goes to: the one of the driver setting applied to
// the channel, or one given by the caller.
class ModbusStation
{
public:
    static ModbusStation ofChannel() { return ModbusStation(); }
    static ModbusStation fixed(unsigned char number) { return ModbusStation(number); }

    bool isFixed() const { return m_fixed; }
    unsigned char number() const { return m_number; }

private:
    ModbusStation() = default;
    explicit ModbusStation(unsigned char number) : m_fixed(true), m_number(number) {}

    bool m_fixed = false;
    unsigned char m_number = 0;
};

// Where the masters of the Modbus family differ.
struct ModbusMasterRules
{
    // A channel station above 255 fails with "invalid slave id:%d" instead
    // of being cut to 8 bits.
    bool refuseWideStations = false;
    // Function 15 writes cut a wide station to 8 bits even when others refuse it.
    bool coilBlockWritesCutStation = false;
    // The channel's delay between the requests of a function 6 series.
    bool pauseBetweenFn6Registers = true;
    // The channel's delay before each write-back request of a register bit write.
    bool pauseBeforeBitWriteBack = false;
    // The most bits one read and one function 15 write may carry: what
    // the Modbus application protocol allows, since slaves refuse more
    // with exception 3.
    int maxReadBits = 2000;
    int maxWriteCoils = 1968;
    ModbusLimitTexts texts;
};

// The operations of a Modbus master over one channel and one framing, each
// one or more requests: limits are checked before anything is sent, values
// are converted between the panel's order (16- and 32-bit values low byte
// first, packed bits least significant first) and the wire's, and every
// failure sets the driver's error and ends the operation. Offsets are
// 0-based. Reads answer an empty array on failure, writes false.
//
// Where the framing makes station 0 the broadcast address (which never
// answers), reads from it are refused with "invalid slave id:0" and writes
// to it expect no reply.
class ModbusMaster
{
public:
    ModbusMaster(AbstractDeviceInterface *channel, ModbusTransport &transport, ModbusErrorState &errors,
                 const ModbusMasterRules &rules = ModbusMasterRules());

    // Coils (function 1 for DO and FN5DO) or discrete inputs (function 2).
    QByteArray readDIDOs(const QByteArray &area, unsigned short offset, int count);
    // Holding registers (function 3 for HR and FN6HR) or input registers (4).
    QByteArray readWords(const QByteArray &area, unsigned short offset, int count,
                         ModbusStation station = ModbusStation::ofChannel());
    // Without highWordFirst the first register of each pair is the low-order word.
    QByteArray readDWords(const QByteArray &area, unsigned short offset, int count, bool highWordFirst);
    // Byte 2i is the low byte of register i; an odd count drops the last high byte.
    QByteArray readBytes(const QByteArray &area, unsigned short offset, int count);
    // Bits bit .. bit + count - 1 of the registers from offset on.
    QByteArray readIRHRbits(const QByteArray &area, unsigned short offset, unsigned char bit, int count);

    // Function 15 with the packed bits as they are; the byte count is their length.
    bool writeCoils(unsigned short offset, const QByteArray &bits, int count);
    // Function 5 per coil, no pause between coils; no coil is no request.
    bool writeCoilsWithFN5(unsigned short offset, const QVector<bool> &coils);
    // Function 16; an odd byte count writes 0 into the last high byte.
    bool writeWords(unsigned short offset, const QByteArray &data,
                    ModbusStation station = ModbusStation::ofChannel());
    bool writeBytes(unsigned short offset, const QByteArray &data);
    bool writeDWords(unsigned short offset, const QByteArray &data, bool highWordFirst);
    // Function 6 with the 2 bytes given in wire order.
    bool writeWordWithFN6(unsigned short offset, const QByteArray &wireValue,
                          ModbusStation station = ModbusStation::ofChannel());
    // Function 6 per register; the first failure ends the series.
    bool writeWordsWithFN6(unsigned short offset, const QByteArray &data,
                           ModbusStation station = ModbusStation::ofChannel());
    bool writeBytesWithFN6(unsigned short offset, const QByteArray &data);
    bool writeDWordsWithFN6(unsigned short offset, const QByteArray &data, bool highWordFirst);
    // Reads the holding registers the bits span (function 3), sets the bits
    // and writes the registers back with function 16 or function 6 each.
    bool writeHRbit(unsigned short offset, unsigned char bit, const QVector<bool> &values,
                    ModbusStation station = ModbusStation::ofChannel());
    bool writeHRbitWithFN6(unsigned short offset, unsigned char bit, const QVector<bool> &values,
                           ModbusStation station = ModbusStation::ofChannel());

    // Devices that keep a value of `registerBytes` bytes behind each
    // register address: function 3 for `count` addresses, answering
    // count x registerBytes bytes in wire order, and function 16 for
    // wire.size() / registerBytes addresses.
    QByteArray readWideRegisters(unsigned short offset, int count, int registerBytes);
    bool writeWideRegisters(unsigned short offset, const QByteArray &wire, int registerBytes);

    // Sleeps the channel's delay.
    void pause();

private:
    QByteArray readRegisters(const QByteArray &area, unsigned short offset, int quantity,
                             ModbusOperation operation, ModbusStation station);
    // Sends `quantity` items as requests of at most `perRequest`, in order,
    // until one fails: send(first item, item count).
    static bool inRequests(int quantity, int perRequest, const std::function<bool(int, int)> &send);
    bool writeRegisters(unsigned short offset, const QByteArray &wire, ModbusOperation operation,
                        ModbusStation station);
    bool writeRegistersWithFN6(unsigned short offset, const QByteArray &wire, ModbusOperation operation,
                               ModbusStation station, bool pauseBetween);
    QByteArray readBitsForWrite(unsigned short offset, unsigned char bit, const QVector<bool> &values,
                                ModbusStation station);
    bool writeCoilsWithFN5At(unsigned char station, unsigned short offset, const QVector<bool> &coils);

    bool resolveStation(ModbusStation station, unsigned char &number, bool coilBlockWrite = false);
    bool checkLimits(ModbusOperation operation, int quantity, int maximum, unsigned short offset,
                     const QByteArray &area, int reportedCount = 0);
    // One request; `data` receives the reply's data bytes of a read.
    bool transact(unsigned char station, const QByteArray &pdu, unsigned short quantity, QByteArray *data = nullptr);
    // The transport's exchange of `request`, of `quantity` elements, in a
    // longer read where a late reply could pass for its answer.
    bool exchangeInStep(const ModbusRequest &request, unsigned short quantity, QByteArray &body);
    // `request` asking more elements, its reply of a length no failed
    // request of its station awaits; none when the limits leave none.
    ModbusRequest longerRead(const ModbusRequest &request, unsigned short quantity) const;

    AbstractDeviceInterface *m_channel;
    ModbusTransport &m_transport;
    ModbusErrorState &m_errors;
    ModbusMasterRules m_rules;
};

#endif // MODBUSMASTER_H
