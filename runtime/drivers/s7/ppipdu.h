#ifndef PPIPDU_H
#define PPIPDU_H

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// The S7 PDUs an S7-200 takes over PPI: reads of bytes, words and double
// words, of timers, counters and high-speed counters, and the writes of
// bytes, words, double words, timers, counters and bits, one variable item
// each (bits: one item per bit). Every packer that builds a header first
// advances the caller's PDU reference (0xFFFF wraps to 0), so each request
// carries a new one; a reply must carry the reference of its request.
//
// An address prefix is the leading letters of an address text ("VW", "I",
// "SMB", "T", "HC"): it gives the area, the data block (1 for V), whether
// the number is an object number (T, C, HC) or a byte address, and by its
// last letter the unit of a byte range: D double words, W words, any other
// bytes.
//
// The decoders take the reply's bytes from its parameter part on and how
// many of them arrived; they never read past them.

// The area code of every prefix; a prefix not in it has area code 0.
extern QHash<QByteArray, unsigned char> g_s7_200_ppi_area_table;

class S7_200_PPI_AreaTableInitializer
{
public:
    S7_200_PPI_AreaTableInitializer();
};

// One timer or counter of a reply: its value and its status bit.
struct S7_200_PPI_Timer
{
    unsigned short value = 0;
    unsigned char status = 0;
};

namespace Ppi {
// Protocol id, message type, reserved, reference, parameter and data lengths.
constexpr int RequestHeaderLength = 10;
// ... and the error class and code of a reply.
constexpr int ReplyHeaderLength = 12;
// The entries of object reads: a status byte and the value.
constexpr int TimerEntryLength = 5;
constexpr int CounterEntryLength = 3;
constexpr int HscEntryLength = 5;
// A bit write PDU takes 11 + 18 bytes a bit (an item of 12, a data item
// of 5 and a fill byte between data items): 13 bits fill one frame.
constexpr int MaxBitsPerWrite = 13;
} // namespace Ppi

bool S7_200_PPIIsObj(const QByteArray &prefix);
// The address field: an object's number, else the byte address in bits.
unsigned int S7_200_PPIGetAddrOffset(const QByteArray &prefix, unsigned int address);
// The size in bytes of one element of a byte range in the prefix's unit.
int S7_200_PPIUnitSize(const QByteArray &prefix);

QByteArray S7_200_PPIPackLayer7ReadReqHeader(unsigned short &pduRef, unsigned short paramLength);
QByteArray S7_200_PPIPackLayer7WriteReqHeader(unsigned short &pduRef, unsigned short paramLength,
                                              unsigned short dataLength);
QByteArray S7_200_PPIPackLayer7ReadReqParamBlock(unsigned char transportSize, unsigned short count,
                                                 const QByteArray &prefix, unsigned int address);
QByteArray S7_200_PPIPackLayer7WriteByteWordDWordReqParamBlock(const QByteArray &prefix, unsigned int address,
                                                               unsigned char transportSize, unsigned short count);
QByteArray S7_200_PPIPackLayer7WriteByteWordDWordReqDataBlock(const QByteArray &data);

QByteArray S7_200_PPIPackLayer7ReadBytesReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                               unsigned int address, unsigned short count);
QByteArray S7_200_PPIPackLayer7ReadWordsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                               unsigned int address, unsigned short count);
QByteArray S7_200_PPIPackLayer7ReadDWordsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                                unsigned int address, unsigned short count);
// Timers for "T", counters for "C", high-speed counters otherwise.
QByteArray S7_200_PPIPackLayer7ReadObjectsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                                 unsigned int number, unsigned short count);
// `values` are 16-bit values, each low byte first.
QByteArray S7_200_PPIPackLayer7WriteCountersReqPDU(unsigned short &pduRef, unsigned int number,
                                                   const QByteArray &values);
QByteArray S7_200_PPIPackLayer7WriteTimersReqPDU(unsigned short &pduRef, unsigned int number,
                                                 const QByteArray &values);
// A byte range written in the prefix's unit: `value` holds words or double
// words low byte first (padded with zero bytes to whole ones) and goes out
// high byte first; bytes go out as they are.
QByteArray S7_200_PPIPackLayer7WriteBytesReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                                unsigned int byteAddress, const QByteArray &value);
// One item per byte of `values` (each sent as it is, 0 or 1), from bit
// `bit` of byte `byteAddress` upwards.
QByteArray S7_200_PPIPackLayer7WriteBitsReqPDU(unsigned short &pduRef, const QByteArray &prefix,
                                               unsigned int byteAddress, unsigned int bit, const QByteArray &values);

// The SD2 requests around the PDUs above. A byte range of `byteCount`
// bytes asks for as many elements of the prefix's unit as cover them.
QByteArray S7_200_PPIPackReadBytesReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                      const QByteArray &prefix, unsigned int address, unsigned short byteCount);
QByteArray S7_200_PPIPackReadObjectsReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                        const QByteArray &prefix, unsigned int number, unsigned short count);
QByteArray S7_200_PPIPackWriteCountersReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                          unsigned int number, const QByteArray &values);
QByteArray S7_200_PPIPackWriteTimersReq(unsigned short &pduRef, unsigned char da, unsigned char sa,
                                        unsigned int number, const QByteArray &values);

// The 12-byte reply header at `pdu` (`length` bytes of reply PDU): 12, or
// -1 when it is not a reply to the request of `pduRef`, or announces more
// parameter and data bytes than arrived.
int S7_200_PPILayer2UnpackSD2ReadWriteRspHeader(const unsigned char *pdu, int length, unsigned short pduRef,
                                                unsigned short &paramLength, unsigned short &dataLength,
                                                unsigned char &errorClass, unsigned char &errorCode);

// Whether the data item of a read reply (function and count at `param`,
// then the item) holds the data its length field announces within the
// `available` bytes, in whole entries of `entryLength` bytes.
bool S7_200_PPIRspItemFits(const unsigned char *param, int available, int entryLength = 1);

// The data of a byte, word or double-word read, words and double words in
// little-endian order; empty when the reply is refused. `returnCode` gets
// the item's return code whenever it was there.
QByteArray S7_200_PPIGetRspBytes(const unsigned char *param, int available, const QByteArray &prefix,
                                 unsigned char &returnCode);
// 4 bytes a high-speed counter, little-endian.
QByteArray S7_200_PPIGetRspHSC(const unsigned char *param, int available, unsigned char &returnCode);
// Append one record per whole entry; false when the reply is refused.
bool S7_200_PPIGetRspTimers(const unsigned char *param, int available, std::vector<S7_200_PPI_Timer> &out,
                            unsigned char &returnCode);
bool S7_200_PPIGetRspCounters(const unsigned char *param, int available, std::vector<S7_200_PPI_Timer> &out,
                              unsigned char &returnCode);
// Whether the write reply tells success.
bool S7_200_PPICheckWriteRspParamData(const unsigned char *param, int available, unsigned char &returnCode);
// The return codes of a bit write reply, one per item, in item order; empty
// when the reply is not a write reply or holds fewer codes than it counts.
QByteArray S7_200_PPIGetBitWriteRspCodes(const unsigned char *param, int available);

QString S7_200_PPIReadRspErrorCodeToStr(unsigned char code);

#endif // PPIPDU_H
