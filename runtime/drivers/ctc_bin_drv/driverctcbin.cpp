/*
 * Turns read and write commands on CTC area addresses into request frames and takes data from
 * checked replies. read() and write() run inside runAttempts() and pick a byte or bit helper by
 * data type. The helper splits the address text with Address, refuses what a frame cannot carry,
 * then calls the routine of the area. Every request goes out through exchange(), which clears the
 * line, sends, gathers the reply and has checkRsp() compare it with the expected code and size.
 * Failures come back as an empty array or false, with the error set through the base class, so
 * helpers test for emptiness before using a value.
 */
#include "driverctcbin.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "ctcbinframe.h"
#include "drivertools.h"

#include <algorithm>

namespace {

// The settings text and the braced port settings both state RS232, 19200 and 8, so a change to one
// belongs in the other too.
const DriverIdentity ctcIdentity = {
    "CTC Binary", "CTC", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,19200,NONE,8,1",
    {DEVICE_RS232, "COM1", 19200, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

enum class Area {
    DataTable,
    ServoPosn,
    AnalogOut,
    AnalogIn,
    ServoErr,
    Output,
    Input,
    NVAR,
    FVAR,
    SVAR,
    NR,
    Flag,
    Unknown,
};

// The first name that starts the address wins. No name here is the beginning of another, so the
// order is free; a new name that extends an existing one must stand before it.
const struct
{
    const char *name;
    Area area;
} areaNames[] = {
    {"Data_Table", Area::DataTable}, {"Servo_Posn", Area::ServoPosn}, {"Analog_Out", Area::AnalogOut},
    {"Analog_In", Area::AnalogIn},   {"Servo_Err", Area::ServoErr},   {"Output", Area::Output},
    {"Input", Area::Input},          {"NVAR", Area::NVAR},            {"FVAR", Area::FVAR},
    {"SVAR", Area::SVAR},            {"NR", Area::NR},                {"Flag", Area::Flag},
};

// Compares case-sensitively and looks at the beginning alone; what follows the name is left to the
// number parsing.
Area areaOf(const QString &address)
{
    for (const auto &name : areaNames)
        if (address.startsWith(QLatin1String(name.name)))
            return name.area;
    return Area::Unknown;
}

// The register an area's item is read from, and how many of its bytes the
// item takes; for areas read by a command of their own, none.
struct RegisterItem
{
    // Negative means no register. Zero cannot serve as that mark, because NR0 is a valid address.
    int nr = -1;
    int bytes = 0;
};

// Adds the area's offset without a range check, so the sum can pass 16 bits; fitsFields() tests it
// before the number is cast for a frame.
RegisterItem registerItemOf(Area area, int number)
{
    switch (area) {
    case Area::ServoPosn:
        return {CTCBin::ServoPosnStartNR + number, 4};
    case Area::ServoErr:
        return {CTCBin::ServoErrStartNR + number, 4};
    case Area::AnalogOut:
        return {CTCBin::AnalogOutStartNR + number, 2};
    case Area::AnalogIn:
        return {CTCBin::AnalogInStartNR + number, 2};
    case Area::Output:
        // Sixteen outputs share a register: output 37 lies in 10101 + 37 / 16 = 10103, and
        // readBit() takes bit 37 % 16 = 5 of it.
        return {CTCBin::OutputStartNR + number / 16, 2};
    case Area::Input:
        return {CTCBin::InputStartNR + number / 16, 2};
    case Area::NR:
        return {number, 4};
    default:
        return {};
    }
}

bool fitsWord(int value)
{
    return value >= 0 && value <= 0xFFFF;
}

QString invalidAddress(const QString &address)
{
    return QStringLiteral("invalid address: ") + address;
}

QString invalidBitCount(const QString &address)
{
    return QStringLiteral("invalid bit count: ") + address;
}

QString outputLabel(int output)
{
    return QStringLiteral("Output%1").arg(output);
}

// Outputs from 128 on have a register each, so on and off are written as the numbers 1 and 0, not
// as a bit within a shared word.
QByteArray registerValue(bool on)
{
    return intToByteArray(on ? 1 : 0);
}

// A run of data-table entries split into requests: each stays within one
// table and carries at most `perRequest` entries; a run that passes the
// table's last index goes on at index 0 of the next table.
template<typename Request>
bool forEachTableRequest(int table, int index, int count, int perRequest, Request request)
{
    // Needs an index below 255, which fitsFields() has checked; from 255 up the room left in the
    // table would be zero or negative. A count of 0 sends nothing and succeeds.
    int done = 0;
    while (done < count) {
        // The smallest of what is left, the room in this table and the frame limit. For 40 entries
        // from index 250 with 27 a request: 5 up to index 254, then 27 from index 0 of the next
        // table, then 8 from index 27.
        const int entries = std::min({count - done, CTCBin::TableEntries - index, perRequest});
        // The first failure ends the run. Requests before it have already taken effect, which
        // matters to writes.
        if (!request(table, index, done, entries))
            return false;
        done += entries;
        index += entries;
        if (index == CTCBin::TableEntries) {
            ++table;
            index = 0;
        }
    }
    return true;
}

} // namespace

// An address text split into its area and number.
struct DriverCtcBin::Address
{
    explicit Address(const QString &address)
        : text(address)
        , area(areaOf(address))
        , number(ExtractPLCDeviceAddress(address, 10))
    {
    }

    // Data_Table2010 is table 2, index 10.
    int table() const { return number / 1000; }
    int tableIndex() const { return number % 1000; }
    // The last three digits of a string address are dropped, so SVAR5000 and SVAR5010 both name
    // string variable 5.
    int variable() const { return area == Area::SVAR ? number / 1000 : number; }

    // The numbers the frames' fields hold.
    bool fitsFields() const
    {
        // Tests the whole number, before any division by 1000, so string variables and tables end
        // at 65.
        if (!fitsWord(number))
            return false;
        // The three index digits could say 255 to 999, which no table has: Data_Table1254 passes
        // and Data_Table1255 does not.
        if (area == Area::DataTable)
            return tableIndex() < CTCBin::TableEntries;
        // The frame carries the flag number less one in a single byte, so 1 to 256 become 0 to
        // 255.
        if (area == Area::Flag)
            return number >= 1 && number <= 256;
        const RegisterItem item = registerItemOf(area, number);
        // The offset counts as well: Servo_Posn51535 gives register 65535 and is the last to fit.
        // Areas without a register pass here, even Unknown, so callers must still sort out the
        // area themselves.
        return item.nr < 0 || fitsWord(item.nr);
    }

    QString text;
    Area area;
    int number;
};

DriverCtcBin::DriverCtcBin()
    : DriverBase(ctcIdentity)
{
}

QByteArray DriverCtcBin::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray values;
    // Each attempt assigns values anew, so the result is that of the last attempt and never a mix
    // of two.
    runAttempts(channel, [&] {
        switch (command.dataType) {
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::BlockType:
            values = readBytes(channel, command);
            // An empty array is a failed read and stays empty; only real data is passed on for
            // conversion.
            if (!values.isEmpty())
                values = ToSafeData(command, values);
            break;
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            values = readBit(channel, command);
            break;
        default:
            values.clear();  // not served
            break;
        }
    });
    // A data type that is not served sets no error here and also ends as an empty array.
    return hasError() ? QByteArray() : values;
}

bool DriverCtcBin::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                         const QByteArray &data)
{
    bool written = false;
    // A further attempt starts the whole write again, including requests that were already
    // answered. Byte and output writes carry absolute values, so the repetition puts the same
    // state in place.
    runAttempts(channel, [&] {
        switch (command.dataType) {
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::QWordType:
        case CommunicatorCommand::BlockType:
            written = writeBytes(channel, command, data);
            break;
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            written = writeBits(channel, command, data);
            break;
        default:
            written = false;
            break;
        }
    });
    return written && !hasError();
}

QByteArray DriverCtcBin::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const Address address(command.address);
    const int size = command.getDataSize();
    // Checked before the size is used as an entry count or a text length, where zero or less would
    // ask for nothing.
    if (size < 1)
        return refusedRead(QStringLiteral("invalid length: ") + address.text);
    if (!address.fitsFields())
        return refusedRead(invalidAddress(address.text));
    switch (address.area) {
    case Area::DataTable:
        // Entries are 16 bits wide, so an odd size is rounded up: 5 bytes need 3 entries.
        return readDataTable(channel, address, (size + 1) / 2);
    case Area::NVAR:
    case Area::FVAR:
    case Area::SVAR:
        return readVariable(channel, address, size);
    // Flags are served as bits only, through readBit().
    case Area::Flag:
    case Area::Unknown:
        return refusedRead(invalidAddress(address.text));
    default: {
        const RegisterItem item = registerItemOf(address.area, address.number);
        // The register arrives as 4 bytes, low byte first, so cutting to 2 keeps the low word for
        // the 16-bit areas. A failed read is empty and stays so. The command's size plays no part:
        // one register is read, whatever was asked.
        return readNR(channel, item.nr, address.text).left(item.bytes);
    }
    }
}

QByteArray DriverCtcBin::readBit(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const Address address(command.address);
    // One bit a command for every area, unlike writeBits(), which takes runs of outputs.
    if (command.length != 1)
        return refusedRead(invalidBitCount(address.text));
    switch (address.area) {
    case Area::Output:
    case Area::Input: {
        if (!address.fitsFields())
            return refusedRead(invalidAddress(address.text));
        const RegisterItem item = registerItemOf(address.area, address.number);
        const QByteArray value = readNR(channel, item.nr, address.text).left(item.bytes);
        // The register holds 16 items, so the remainder is the bit's place in it: Input20 is bit 4
        // of register 11102.
        return value.isEmpty() ? value : BitRunFrom(value, address.number % 16, 1);
    }
    case Area::Flag: {
        if (!address.fitsFields())
            return refusedRead(invalidAddress(address.text));
        // Flags count from 1 in addresses and from 0 in frames: Flag1 is sent as 0 and Flag256 as
        // 255. The range check above keeps the cast from wrapping.
        const QByteArray reply = exchange(channel, CTCBinPackReadFlagCmd(quint8(address.number - 1)), address.text,
                                          CTCBin::ReadFlagReply, CTCBin::ReadFlagReplySize);
        return reply.isEmpty() ? reply : CTCBinReadFlagRspToByteArray(reply);
    }
    case Area::NR: {
        quint16 nr = 0;
        int bit = 0;
        // Bit addresses have a parser of their own, which holds the register to 16 bits and the
        // bit to 0 to 31, so fitsFields() is not needed here.
        if (!CTCBinParseNRBitAddress(address.text, nr, bit))
            return refusedRead(invalidAddress(address.text));
        const QByteArray value = readNR(channel, nr, address.text);
        return value.isEmpty() ? value : BitRunFrom(value, bit, 1);
    }
    default:
        return refusedRead(QStringLiteral("invalid bit address: ") + address.text);
    }
}

bool DriverCtcBin::writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    const Address address(command.address);
    if (data.isEmpty())
        return refuse(QStringLiteral("invalid length: ") + address.text);
    // Sorts out the areas that take no bytes before the number is looked at, so that a write to
    // Input or Servo_Err is reported as unsupported even when its number is out of range as well.
    switch (address.area) {
    case Area::DataTable:
    case Area::AnalogOut:
    case Area::SVAR:
    case Area::NVAR:
    case Area::FVAR:
    case Area::NR:
        break;
    default:
        return refuse(QStringLiteral("no support write byte(s) to ") + address.text);
    }
    if (!address.fitsFields())
        return refuse(invalidAddress(address.text));
    switch (address.area) {
    case Area::DataTable:
        return writeDataTable(channel, address, To16bitsData(data));
    case Area::SVAR:
    case Area::NVAR:
    case Area::FVAR:
        return writeVariable(channel, address, data);
    // Only NR and Analog_Out get this far, and both have a register, so the -1 of the other areas
    // cannot reach the cast in writeNR().
    default:
        return writeNR(channel, registerItemOf(address.area, address.number).nr, To32bitsData(data), address.text);
    }
}

bool DriverCtcBin::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    const Address address(command.address);
    const QByteArray bits = ToSafeData(command, data);
    switch (address.area) {
    case Area::Output:
        // The range depends on the length of the run, so writeOutputBits() checks it instead of
        // fitsFields().
        return writeOutputBits(channel, address, bits, command.length);
    case Area::Flag:
        if (command.length != 1)
            return refuse(invalidBitCount(address.text));
        if (!address.fitsFields())
            return refuse(invalidAddress(address.text));
        return !exchange(channel, CTCBinPackWriteFlagCmd(quint8(address.number - 1), bits.at(0) != 0),
                         address.text, CTCBin::WriteDone, CTCBin::WriteReplySize)
                    .isEmpty();
    case Area::NR:
        if (command.length != 1)
            return refuse(invalidBitCount(address.text));
        // Passes the text, not the parsed number, since the bit is named after the dot.
        return writeNRBit(channel, address.text, getBitData(bits));
    default:
        return refuse(QStringLiteral("no support write bit(s) to ") + address.text);
    }
}

QByteArray DriverCtcBin::readNR(AbstractDeviceInterface *channel, int nr, const QString &label)
{
    // The cast cuts silently to 16 bits, so callers must have checked the register number.
    const QByteArray reply
        = exchange(channel, CTCBinPackReadNRCmd(quint16(nr)), label, CTCBin::ReadNRReply, CTCBin::ReadNRReplySize);
    return reply.isEmpty() ? reply : CTCBinReadNRRspToByteArray(reply);
}

bool DriverCtcBin::writeNR(AbstractDeviceInterface *channel, int nr, const QByteArray &value, const QString &label)
{
    // A write reply carries no data, yet its frame has 4 bytes; a non-empty result therefore means
    // the controller confirmed the write.
    return !exchange(channel, CTCBinPackWriteNRCmd(quint16(nr), value), label, CTCBin::WriteDone,
                     CTCBin::WriteReplySize)
                .isEmpty();
}

QByteArray DriverCtcBin::readVariable(AbstractDeviceInterface *channel, const Address &address, int size)
{
    const quint16 variable = quint16(address.variable());
    // The last branch stands for SVAR; readBytes() sends no other area here than the three
    // variable kinds.
    const QByteArray request = address.area == Area::NVAR ? CTCBinPackReadNVARCmd(variable)
        : address.area == Area::FVAR                      ? CTCBinPackReadFVARCmd(variable)
                                                          : CTCBinPackReadSVARCmd(variable);
    const QByteArray reply
        = exchange(channel, request, address.text, CTCBin::ReadVariableReply, CTCBin::VariableReplySize);
    if (reply.isEmpty())
        return reply;
    // Numeric and float values are handed on as the reply's bytes, and size is not used for them.
    if (address.area != Area::SVAR)
        return CTCBinReadVARRspToByteArray(reply);

    const QByteArray text = CTCBinSVARRspToByteArray(reply);
    // A text length of 0 or above 224 yields no text, so an empty string variable reads as an
    // error, not as blank data. The attempts are not stopped here, unlike in refuse().
    if (text.isEmpty()) {
        setCommError(QStringLiteral("read ") + address.text + QStringLiteral(": invalid response"));
        return QByteArray();
    }
    // Gives exactly size bytes: "abc" becomes "ab" for 2 and "abc" with two zero bytes for 5. The
    // cut must be made first, because leftJustified() by default leaves longer text as it is.
    return text.left(size).leftJustified(size, '\0');
}

bool DriverCtcBin::writeVariable(AbstractDeviceInterface *channel, const Address &address, const QByteArray &data)
{
    const quint16 variable = quint16(address.variable());
    QByteArray request;
    switch (address.area) {
    case Area::SVAR:
        // Longer text is refused, not cut, so the controller never holds a shortened string.
        // writeBytes() has already refused empty data.
        if (data.size() > CTCBin::MaxTextBytes)
            return refuse(QStringLiteral("invalid string length: ") + address.text);
        request = CTCBinPackWriteSVARCmd(variable, data);
        break;
    case Area::NVAR:
        request = CTCBinPackWriteNVARCmd(variable, To32bitsData(data));
        break;
    // FVAR. The caller's bytes must already be a float's bit pattern; nothing is converted from
    // integer to float here.
    default:
        request = CTCBinPackWriteFVARCmd(variable, To32bitsData(data));
        break;
    }
    return !exchange(channel, request, address.text, CTCBin::WriteDone, CTCBin::WriteReplySize).isEmpty();
}

QByteArray DriverCtcBin::readDataTable(AbstractDeviceInterface *channel, const Address &address, int count)
{
    QByteArray entries;
    // The offset argument is not needed, since the requests run in order and each reply's entries
    // are simply appended.
    const bool whole = forEachTableRequest(
        address.table(), address.tableIndex(), count, CTCBin::MaxReadEntries,
        [&](int table, int index, int, int requestEntries) {
            const QByteArray reply
                = exchange(channel, CTCBinPackReadDataTableRowCmd(quint16(table), quint8(index), quint8(requestEntries)),
                           address.text, CTCBin::ReadDataTableReply, CTCBin::dataTableReplySize(requestEntries));
            if (reply.isEmpty())
                return false;
            // exchange() has checked the frame size; this also compares the entry count stated
            // inside the reply.
            const QByteArray read = CTCBinReadDataTableRowRspToByteArray(reply, requestEntries);
            if (read.isEmpty()) {
                setCommError(QStringLiteral("read ") + address.text + QStringLiteral(": invalid response"));
                return false;
            }
            entries += read;
            return true;
        });
    // Entries gathered before a failure are dropped, so a caller never sees a run shorter than it
    // asked for.
    return whole ? entries : QByteArray();
}

bool DriverCtcBin::writeDataTable(AbstractDeviceInterface *channel, const Address &address, const QByteArray &entries)
{
    return forEachTableRequest(
        address.table(), address.tableIndex(), entries.size() / 2, CTCBin::MaxWriteEntries,
        [&](int table, int index, int first, int requestEntries) {
            // The offset counts entries, the array bytes. With 150 entries from index 0, the first
            // request takes 124 and the second takes 52 bytes from byte 248 on.
            const QByteArray request = CTCBinPackWriteDataTableRowCmd(quint16(table), quint8(index),
                                                                      entries.mid(2 * first, 2 * requestEntries));
            return !exchange(channel, request, address.text, CTCBin::WriteDone, CTCBin::WriteReplySize).isEmpty();
        });
}

bool DriverCtcBin::writeOutputBits(AbstractDeviceInterface *channel, const Address &address, const QByteArray &bits,
                                   int count)
{
    if (count < 1)
        return refuse(invalidBitCount(address.text));
    const int first = address.number;
    // Tests the register of the last output, so the highest one accepted is 64534, at register
    // 65535.
    if (!fitsWord(first + count - 1 + CTCBin::OutputWriteStartNR))
        return refuse(invalidAddress(address.text));

    // Outputs below 128 by one mask request, those from 128 on one by one.
    const int masked = std::max(0, std::min(count, CTCBin::MaskOutputs - first));
    // With 4 outputs from 126 on, masked is 2: outputs 126 and 127 go into the masks, 128 and 129
    // to registers 1129 and 1130. A run that starts at 128 or later has none to mask and sends no
    // mask request.
    if (masked > 0) {
        CTCBinOutputMasks masks;
        for (int i = 0; i < masked; ++i)
            masks.switchOutput(first + i, getBit(bits, i));
        if (exchange(channel, masks.request(), address.text, CTCBin::WriteDone, CTCBin::WriteReplySize).isEmpty())
            return false;
    }
    for (int i = masked; i < count; ++i) {
        const int output = first + i;
        // The label names the single output, so the error text tells at which one the run stopped;
        // outputs before it stay switched.
        if (!writeNR(channel, output + CTCBin::OutputWriteStartNR, registerValue(getBit(bits, i)),
                     outputLabel(output)))
            return false;
    }
    return true;
}

// Changes one bit by reading the register, altering the value and writing all 32 bits back, since
// the command set writes whole registers. The other 31 bits return as they were read.
bool DriverCtcBin::writeNRBit(AbstractDeviceInterface *channel, const QString &address, bool on)
{
    quint16 nr = 0;
    int bit = 0;
    if (!CTCBinParseNRBitAddress(address, nr, bit))
        return refuse(invalidAddress(address));
    QByteArray value = readNR(channel, nr, address);
    // Without the present value there is nothing to alter: going on would write zeros over the
    // other bits.
    if (value.isEmpty())
        return false;
    setBit(value, bit, on);
    return writeNR(channel, nr, value, address);
}

QByteArray DriverCtcBin::exchange(AbstractDeviceInterface *channel, const QByteArray &request, const QString &label,
                                  quint8 replyCode, int replySize)
{
    // Replies name no station, so bytes left over from an earlier exchange could pass for this
    // reply; the line has to be cleared before sending.
    if (!clearLineForRequest(channel))
        return QByteArray();
    QByteArray frame = request;
    channel->write(frame.data(), frame.size());
    const QByteArray reply = readRsp(channel);
    if (reply.isEmpty() || !checkRsp(reply, label, replyCode, replySize))
        return QByteArray();
    return reply;
}

QByteArray DriverCtcBin::readRsp(AbstractDeviceInterface *channel)
{
    char length = 0;
    if (channel->read(&length, 1) != 1) {
        setCommError(QStringLiteral("PLC no response"));
        return QByteArray();
    }
    // The count must be taken as unsigned: where char is signed, the 249 of a variable reply would
    // come out as -7.
    const int following = quint8(length);
    QByteArray reply(1 + following, '\0');
    reply[0] = length;
    // A count of 0 skips the second read and leaves a one-byte reply, which checkRsp() refuses as
    // too short.
    if (following > 0 && channel->read(reply.data() + 1, following) != following) {
        setCommError(QStringLiteral("packet loss"));
        return QByteArray();
    }
    return reply;
}

bool DriverCtcBin::checkRsp(const QByteArray &reply, const QString &label, quint8 replyCode, int replySize)
{
    const QString prefix = QStringLiteral("read ") + label;
    // The smallest reply has 4 bytes: count, code, checksum and end byte. This comes first because
    // the later checks rely on those places being there.
    if (reply.size() <= 3) {
        setCommError(prefix + QStringLiteral(": invalid response length"));
        return false;
    }
    if (!CTCBinValidateRspChecksum(reply)) {
        setCommError(prefix + QStringLiteral(": checksum error"));
        return false;
    }
    // The code is tested before the size, since an error answer need not have the size of the
    // expected reply; the other way round its code would be lost behind a length error.
    if (!CTCBinValidateRspCode(reply, replyCode)) {
        // Another command's reply code answers another request; any other
        // code is the controller's answer to this one alone.
        const quint8 code = CTCBinGetRspErrorCode(reply);
        const QString text = prefix + QString::asprintf(": error code = %02XH", code);
        if (CTCBinIsReplyCode(code))
            setCommError(text);
        else
            setAddressRefused(text);
        return false;
    }
    // A reply of another size answers another request: none of its bytes
    // is taken.
    if (reply.size() != replySize) {
        setCommError(prefix + QStringLiteral(": invalid response length"));
        return false;
    }
    return true;
}

bool DriverCtcBin::refuse(const QString &text)
{
    // Nothing was sent, and another attempt would be refused alike.
    setCommError(text);
    stopAttempts();
    return false;
}

// Gives readers their failure value, an empty array, with the same error and the same end to the
// attempts as refuse().
QByteArray DriverCtcBin::refusedRead(const QString &text)
{
    refuse(text);
    return QByteArray();
}
