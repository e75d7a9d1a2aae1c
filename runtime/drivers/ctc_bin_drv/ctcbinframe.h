#ifndef CTCBINFRAME_H
#define CTCBINFRAME_H

#include <QByteArray>
#include <QString>

#include <array>

// The binary frames of CTC controllers. A request is 0x01, the count of the
// bytes that follow, the payload (a command code and its fields, 16- and
// 32-bit fields low byte first), the ones' complement of the payload's 8-bit
// sum and 0xFF. A reply is the count of the bytes that follow, a reply code
// (or an error code), its data, a checksum and 0xFF. Frames carry no
// station. Stateless.

namespace CTCBin {

// Requests and replies both fit 300 bytes; a reply's count byte makes at
// most 256.
constexpr int BufferSize = 300;

// Command codes and the reply codes that answer them.
enum Code : unsigned char {
    ReadNR = 9,
    ReadNRReply = 10,
    WriteNR = 11,
    ReadFlag = 17,
    ReadFlagReply = 18,
    WriteFlag = 19,
    WriteOutputs = 25,
    ReadDataTable = 57,
    ReadDataTableReply = 58,
    WriteDataTable = 59,
    ReadVariable = 93,
    ReadVariableReply = 94,
    WriteVariable = 95,
    WriteDone = 100,
};

// The type field of the variable commands.
enum VariableType : quint32 {
    NumericVariable = 1,
    StringVariable = 4,
    FloatVariable = 8,
};

// Register offsets of the areas served through numeric registers.
constexpr int OutputStartNR = 10101;        // 16 outputs a register
constexpr int InputStartNR = 11101;         // 16 inputs a register
constexpr int OutputWriteStartNR = 1001;    // + n: output n from 128 on, one a register
constexpr int AnalogOutStartNR = 8000;
constexpr int AnalogInStartNR = 8501;
constexpr int ServoPosnStartNR = 14000;
constexpr int ServoErrStartNR = 14100;

// Outputs 0 to 127 are switched by the masks of one WriteOutputs request.
constexpr int MaskOutputs = 128;
constexpr int MaskBytes = MaskOutputs / 8;

// Data-table entries: a table holds indexes 0 to 254, a read request takes
// 1 to 27 entries and a write request at most 124.
constexpr int TableEntries = 255;
constexpr int MaxReadEntries = 27;
constexpr int MaxWriteEntries = 124;

// The text area of a string variable.
constexpr int MaxTextBytes = 224;

// Reply sizes, count byte included.
constexpr int WriteReplySize = 4;
constexpr int ReadNRReplySize = 8;
constexpr int ReadFlagReplySize = 5;
constexpr int VariableReplySize = 250;
constexpr int dataTableReplySize(int entries) { return 5 + 2 * entries; }

} // namespace CTCBin

// Frames a payload: start byte and count in front, checksum and end byte
// behind.
QByteArray CTCBinAddHeader(const QByteArray &payload);

// The request builders.
QByteArray CTCBinPackReadNRCmd(quint16 nr);
// `value`: the register's 4 bytes, low byte first.
QByteArray CTCBinPackWriteNRCmd(quint16 nr, const QByteArray &value);
QByteArray CTCBinPackReadFlagCmd(quint8 index);
QByteArray CTCBinPackWriteFlagCmd(quint8 index, bool on);
QByteArray CTCBinPackWriteOutput(const std::array<quint8, CTCBin::MaskBytes> &keep,
                                 const std::array<quint8, CTCBin::MaskBytes> &set);
QByteArray CTCBinPackReadDataTableRowCmd(quint16 table, quint8 index, quint8 count);
// `entries`: 16-bit entries, low byte first.
QByteArray CTCBinPackWriteDataTableRowCmd(quint16 table, quint8 index, const QByteArray &entries);
QByteArray CTCBinPackReadNVARCmd(quint16 variable);
QByteArray CTCBinPackReadFVARCmd(quint16 variable);
QByteArray CTCBinPackReadSVARCmd(quint16 variable);
// `value`: 4 bytes, low byte first.
QByteArray CTCBinPackWriteNVARCmd(quint16 variable, const QByteArray &value);
QByteArray CTCBinPackWriteFVARCmd(quint16 variable, const QByteArray &value);
// `text`: 1 to MaxTextBytes bytes.
QByteArray CTCBinPackWriteSVARCmd(quint16 variable, const QByteArray &text);

// The two masks of a WriteOutputs request: every output kept and none set,
// until outputs are switched.
class CTCBinOutputMasks
{
public:
    CTCBinOutputMasks();
    // Output `output` (0 to 127) on or off.
    void switchOutput(int output, bool on);
    QByteArray request() const;

private:
    std::array<quint8, CTCBin::MaskBytes> m_keep;
    std::array<quint8, CTCBin::MaskBytes> m_set;
};

// Reply checks on the `reply` as received, count byte first.
// The sum of bytes 1 to n - 3 plus the checksum byte n - 2 equals the last
// byte n - 1, as plain integers: 255 for a well-formed reply.
bool CTCBinValidateRspChecksum(const QByteArray &reply);
bool CTCBinValidateRspCode(const QByteArray &reply, quint8 expected);
quint8 CTCBinGetRspErrorCode(const QByteArray &reply);
// Whether `code` is the reply code of one of the commands: a reply that
// carries it answers another request, not this one.
bool CTCBinIsReplyCode(quint8 code);

// The data of checked replies of their exact size.
QByteArray CTCBinReadNRRspToByteArray(const QByteArray &reply);
// One byte, 1 for a set flag.
QByteArray CTCBinReadFlagRspToByteArray(const QByteArray &reply);
// The entries, low byte first; empty when the reply's count byte is not
// `count`.
QByteArray CTCBinReadDataTableRowRspToByteArray(const QByteArray &reply, int count);
// The value of a numeric or float variable.
QByteArray CTCBinReadVARRspToByteArray(const QByteArray &reply);
// The text of a string variable; empty when its length is 0 or more than
// the text area holds.
QByteArray CTCBinSVARRspToByteArray(const QByteArray &reply);

// "NR100.3": register 100, bit 3 (both decimal, the bit 0 to 31); false for
// any other form.
bool CTCBinParseNRBitAddress(const QString &address, quint16 &nr, int &bit);

#endif // CTCBINFRAME_H
