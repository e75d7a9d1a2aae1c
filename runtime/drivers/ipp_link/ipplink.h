#ifndef IPPLINK_H
#define IPPLINK_H

// Request and response frames of the ZUD-Oviv I/O station over TCP:
//
//   station (1 byte) | body length (2 bytes, big-endian) | body
//
// The body starts with the command code. There is no checksum and no
// marker: the length alone delimits a frame on the stream. Fields are one
// byte each; wider values are cut to their low 8 bits. DO and DI bits travel
// inverted (0 on the wire is a set bit), least significant bit first.
//
// Packers write one request into the caller's buffer and answer its length;
// parsers read a whole response frame from the caller's buffer. Nothing is
// bounds-checked: the caller sizes the buffers.
namespace IPPLink {

enum Code : unsigned char {
    ReadDO = 0x01,
    ReadDI = 0x02,
    WriteDO = 0x03,
    InvertDO = 0x04,
    ReadAI = 0x05,
    WriteAnalogOutput = 0x06,   // dimmer values and loop control outputs
    ReadCurtainOutput = 0x07,
    WriteCurtainOutput = 0x08,
    BroadcastEvent = 0x09,
    ComPortDirect = 0x0C,
    SlaveReset = 0x21,
    ReadMeter = 0x30
};

// The kind field of an analogue read.
enum AIKind : unsigned char {
    AveragedInputs = 0,
    LoopInputsAndDimmers = 1,   // one byte per channel
    OtherInputs = 2
};

enum ResetMode : unsigned char {
    Reset = 1,
    ResetToDefault = 2
};

constexpr int HeaderSize = 3;
constexpr unsigned char ExceptionFlag = 0x80;
// A refused request answers its code with ExceptionFlag set and this byte.
constexpr int ExceptionCodeOffset = HeaderSize + 1;
// The meter record in a meter response: six values of a signed integer and
// a signed thousandths part (2 + 2 bytes, big-endian), then one 4-byte value.
constexpr int MeterDataOffset = 11;
constexpr int MeterDataSize = 28;
constexpr int EventSize = 4;

// `code` is ReadDO, ReadDI or ReadCurtainOutput.
int PackReadCmd(unsigned char *buf, int station, int code, int start, int count);
// Bits 0..count-1 of `bits`, sent inverted.
int PackWriteDOCmd(unsigned char *buf, int station, int start, int count, const unsigned char *bits);
// The device toggles `count` outputs from `start`.
int PackInvertDOCmd(unsigned char *buf, int station, int start, int count);
int PackReadAICmd(unsigned char *buf, int station, int kind, int start, int count);
// n channels of 16-bit values: 2 * n bytes of `values`, copied unchanged.
int PackWriteDimmerValueCmd(unsigned char *buf, int station, int start, int n, const unsigned char *values);
// n outputs of one byte each.
int PackLoopControlOutputCmd(unsigned char *buf, int station, int start, int n, const unsigned char *values);
// n outputs of 2 bits each (the low bits of each value byte), four to a byte.
int PackWriteCurtainControlOutputCmd(unsigned char *buf, int station, int start, int n, const unsigned char *values);
// EventSize event bytes, copied unchanged.
int PackBroadcaseEvent(unsigned char *buf, int station, const unsigned char *event);
int PackComPortDirectCmd(unsigned char *buf, int station, int port, int n, const unsigned char *bytes);
int PackSlaveResetCmd(unsigned char *buf, int station, int mode);
int PackReadMeterCmd(unsigned char *buf, int station, int meter);

void UnpackHeader(const unsigned char *frame, unsigned char &station, unsigned short &length);

// Bits of a DO or DI read into `out` ((count + 7) / 8 bytes), inverted back;
// at most 255 per call. Bits of `out` past the copied ones stay as they were.
// Answers the number of bits copied.
int GetBitsFromRsp(const unsigned char *frame, unsigned char *out, int count);
// Words of an analogue read of kind 0 or 2 into `out` (room for 2 * count
// bytes, zeroed), in host little-endian order. Answers the number of words.
int GetWordsFromReadAIRsp(const unsigned char *frame, unsigned char *out, int count);
// Curtain values (0 to 3), one per byte of `out`. Answers how many.
int GetBytesFromReadCurtainOutputRsp(const unsigned char *frame, unsigned char *out, int count);

} // namespace IPPLink

#endif // IPPLINK_H
