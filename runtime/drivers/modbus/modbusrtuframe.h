#ifndef MODBUSRTUFRAME_H
#define MODBUSRTUFRAME_H

#include <QByteArray>

// RTU frames: station, protocol data unit, CRC-16/MODBUS low byte first.
// The builders that take a buffer write the frame there and answer its
// length; the caller sizes the buffer (257 bytes hold every frame the
// masters' limits allow).

// CRC-16/MODBUS (reflected 0xA001, start 0xFFFF, no final XOR).
unsigned short ModbusCrc16(const unsigned char *data, int length);
// The station, the unit and the CRC.
QByteArray MbRTUSlaveFrame(unsigned char station, const QByteArray &pdu);

int MbRTUSlaveBuildReadDevicesRequest(unsigned char *buffer, unsigned char station, unsigned char function,
                                      unsigned short offset, unsigned short quantity);
QByteArray MbRTUSlaveBuildReadDevicesRequest(unsigned char station, unsigned char function,
                                             unsigned short offset, unsigned short quantity);
int MbRTUSlaveBuildFn5Request(unsigned char *buffer, unsigned char station, unsigned short offset, bool on);
int MbRTUSlaveBuildFn6Request(unsigned char *buffer, unsigned char station, unsigned short offset,
                              const QByteArray &value);
QByteArray MbRTUSlaveBuildFn6Request(unsigned char station, unsigned short offset, const QByteArray &value);
int MbRTUSlaveBuildFn15Request(unsigned char *buffer, unsigned char station, unsigned short offset,
                               unsigned short count, const QByteArray &bits);
int MbRTUSlaveBuildFn16Request(unsigned char *buffer, unsigned char station, unsigned short offset,
                               unsigned short count, const QByteArray &data);
QByteArray MbRTUSlaveBuildFn16Request(unsigned char station, unsigned short offset, unsigned short count,
                                      const QByteArray &data);

// True when the last 2 bytes are the CRC of the bytes before them.
bool MbRTUSlaveCheckCRC(const unsigned char *frame, unsigned int length);

#endif // MODBUSRTUFRAME_H
