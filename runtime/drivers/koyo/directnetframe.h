#ifndef DIRECTNETFRAME_H
#define DIRECTNETFRAME_H

#include <QByteArray>

// The frames of a DirectNET master and the address table of the DirectLOGIC
// memories. A transaction opens with an enquiry the slave acknowledges, then
// a 17-byte header block names the operation, data type, start address and
// byte count, and one binary data block travels in the direction of the
// transfer; ACK, NAK and EOT answer and close the steps. Stateless.

namespace DirectNet {

constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char ETB = 0x17;

// The enquiry and its answer: 'N', station + 0x20, ENQ (ACK or NAK).
constexpr char EnquiryMark = 'N';
constexpr int StationOffset = 0x20;
constexpr int EnquiryLength = 3;
constexpr int HeaderLength = 17;
// The highest station an enquiry byte can name.
constexpr int MaxStation = 0xFF - StationOffset;

// The master id every header carries.
constexpr int DefaultMasterId = 1;
// The data of a read block start behind its STX.
constexpr int ReadReplyDataOffset = 1;
// The most data bytes one transaction carries: the header counts one
// partial block of 256 bytes, and complete blocks are not used.
constexpr int MaxTransactionBytes = 255;

// The data type of V memory, in words at their own octal address.
constexpr char VMemoryType = '1';

} // namespace DirectNet

// The enquiry to `station`.
QByteArray DirectNetPackInitRequestCmd(int station);
// The header block of a read or a write of `bytes` bytes (the count is sent
// modulo 256) of `dataType` at `address`, sent as address + 1.
QByteArray DirectNetPackReadRequestCmd(int station, char dataType, int address, int bytes,
                                       int masterId = DirectNet::DefaultMasterId);
QByteArray DirectNetPackWriteRequestCmd(int station, char dataType, int address, int bytes,
                                        int masterId = DirectNet::DefaultMasterId);
// The data block of a write: STX, the bytes unchanged, ETX, their LRC.
QByteArray DirectNetPackWriteDataCmd(const QByteArray &data);

// The data type character of a bit-memory symbol, decided by its first two
// letters in either case; '\0' for a symbol outside the table (V included).
char DirectNetGetDataType(const QByteArray &symbol);
// The reference address of bit `number` of a bit-memory symbol: the byte
// that holds it; -1 for a symbol outside the table.
int DirectNetGetRefAddress(const QByteArray &symbol, int number);

// The length of the data block that carries `bytes` read bytes.
int DirectNetGetReadRspLen(int bytes);
// Whether the last byte of a data block is the XOR of its data bytes (those
// between STX and ETX).
bool DirectNetValidateCheckSum(const QByteArray &block);

#endif // DIRECTNETFRAME_H
