/*
 * Wraps request units into RTU frames and checks the CRC of received ones. Every builder ends in
 * MbRTUSlaveFrame, so station order and CRC are settled in one place. The variants that take a
 * buffer build the same frame as a byte array first and then copy it out.
 */
#include "modbusrtuframe.h"

#include "checksum.h"
#include "datapack.h"
#include "modbuspdu.h"

#include <cstring>

namespace {

// Copies the whole frame whatever its length, so the buffer must hold it: a function 15 or 16
// frame takes 9 bytes plus its data.
int copyFrame(unsigned char *buffer, const QByteArray &frame)
{
    std::memcpy(buffer, frame.constData(), size_t(frame.size()));
    return frame.size();
}

} // namespace

unsigned short ModbusCrc16(const unsigned char *data, int length)
{
    unsigned short crc = 0xFFFF;
    // Each step feeds the CRC so far back in, so the byte order counts; with no bytes the start
    // value is the answer.
    for (int i = 0; i < length; ++i)
        crc = update_crc_16(crc, char(data[i]));
    return crc;
}

QByteArray MbRTUSlaveFrame(unsigned char station, const QByteArray &pdu)
{
    // The station is put in front before the CRC is taken, because the CRC covers it too.
    QByteArray frame = ByteArrayPack("C", int(station)) + pdu;
    const unsigned short crc = ModbusCrc16(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size());
    // Reading 10 holding registers from offset 0 of station 1 gives 01 03 00 00 00 0A with CRC
    // 0xCDC5, sent as C5 CD.
    return frame + ByteArrayPack("v", int(crc));
}

int MbRTUSlaveBuildReadDevicesRequest(unsigned char *buffer, unsigned char station, unsigned char function,
                                      unsigned short offset, unsigned short quantity)
{
    return copyFrame(buffer, MbRTUSlaveBuildReadDevicesRequest(station, function, offset, quantity));
}

QByteArray MbRTUSlaveBuildReadDevicesRequest(unsigned char station, unsigned char function,
                                             unsigned short offset, unsigned short quantity)
{
    return MbRTUSlaveFrame(station, ModbusPdu::readRequest(function, offset, quantity));
}

int MbRTUSlaveBuildFn5Request(unsigned char *buffer, unsigned char station, unsigned short offset, bool on)
{
    return copyFrame(buffer, MbRTUSlaveFrame(station, ModbusPdu::writeSingleCoil(offset, on)));
}

int MbRTUSlaveBuildFn6Request(unsigned char *buffer, unsigned char station, unsigned short offset,
                              const QByteArray &value)
{
    return copyFrame(buffer, MbRTUSlaveBuildFn6Request(station, offset, value));
}

QByteArray MbRTUSlaveBuildFn6Request(unsigned char station, unsigned short offset, const QByteArray &value)
{
    return MbRTUSlaveFrame(station, ModbusPdu::writeSingleRegister(offset, value));
}

int MbRTUSlaveBuildFn15Request(unsigned char *buffer, unsigned char station, unsigned short offset,
                               unsigned short count, const QByteArray &bits)
{
    return copyFrame(buffer, MbRTUSlaveFrame(station, ModbusPdu::writeMultipleCoils(offset, count, bits)));
}

int MbRTUSlaveBuildFn16Request(unsigned char *buffer, unsigned char station, unsigned short offset,
                               unsigned short count, const QByteArray &data)
{
    return copyFrame(buffer, MbRTUSlaveBuildFn16Request(station, offset, count, data));
}

QByteArray MbRTUSlaveBuildFn16Request(unsigned char station, unsigned short offset, unsigned short count,
                                      const QByteArray &data)
{
    return MbRTUSlaveFrame(station, ModbusPdu::writeMultipleRegisters(offset, count, data));
}

bool MbRTUSlaveCheckCRC(const unsigned char *frame, unsigned int length)
{
    // The length is unsigned: without this check, length - 2 would wrap to a huge value for 0 or 1
    // byte.
    if (length < 2)
        return false;
    const unsigned short crc = ModbusCrc16(frame, int(length - 2));
    // The low byte comes first, as MbRTUSlaveFrame appends it. In a 5-byte frame the CRC covers
    // bytes 0 to 2 and is compared with bytes 3 and 4.
    return frame[length - 2] == (crc & 0xFF) && frame[length - 1] == (crc >> 8);
}
