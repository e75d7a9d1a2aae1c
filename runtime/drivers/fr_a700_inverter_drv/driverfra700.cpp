/*
 * Turns addresses such as "Pr.1" or "OUT_FREQ0" into request and reply exchanges with an inverter,
 * and its replies back into bytes. Reads and writes first check data type and size, then run
 * inside runAttempts; the address prefix picks a handler, which ends in readValue or
 * exchangeWrite. Requests are built in m_command and replies land in m_reply, both overwritten by
 * the next exchange, so exchanges on one driver object must not overlap. A failure travels up as
 * an empty array, false or -1, with the error already set. Parameters need their page selected in
 * an exchange of its own before the one that carries their code.
 */
#include "driverfra700.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "datapack.h"
#include "drivertools.h"
#include "fra700parameters.h"
#include "stationframes.h"

#include <algorithm>
#include <iterator>

namespace {

const DriverIdentity fra700Identity = {
    "Mitsubishi FR-A700", "Mitsubishi", "1.0.0", DEVICE_RS485,
    "RS485,9600,EVEN,8,2",
    {DEVICE_RS485, "COM2", 9600, 8, 2, 2},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

const QString noResponse = QStringLiteral("Inverter no response");
const QString packetLoss = QStringLiteral("packet loss");
const QString invalidResponse = QStringLiteral("invalid response");

// Matched without regard to case by readData and writeData. findParameter also uses this prefix's
// length to find where the number starts.
const QLatin1String parameterPrefix("Pr.");
const QLatin1String alarmDefinitionPrefix("ALARM_DEF");
const QLatin1String secondParameterPrefix("2ND_PARAM");

// The page and the codes of the second parameter setting.
constexpr unsigned char secondParameterPage = 0x01;
// Both codes are sent right after secondParameterPage has been selected through the extension
// code.
constexpr unsigned char secondParameterRead = 0x6C;
constexpr unsigned char secondParameterWrite = 0xEC;

QHash<QString, DriverFR_A700::SettingItem> namedItems()
{
    // The values are read code, write code and width in bytes: FREQ_RAM0 is read with 0x6D,
    // written with 0xED and holds 2 bytes. A key must be upper case, since findSettingItem
    // upper-cases the name it looks up, and a lower-case key would not be found. The width also
    // decides how many data digits a read reply must carry.
    return {
        {QStringLiteral("OP_MODE0"), {0x7B, 0xFB, 2}},
        {QStringLiteral("OUT_FREQ0"), {0x6F, 0, 2}},
        {QStringLiteral("OUT_I0"), {0x70, 0, 2}},
        {QStringLiteral("OUT_V0"), {0x71, 0, 2}},
        {QStringLiteral("SPECIAL_MON0"), {0x72, 0, 2}},
        {QStringLiteral("SPECIAL_MON_SEL0"), {0x73, 0xF3, 1}},
        {QStringLiteral("ALARM_DEF1"), {0x74, 0, 2}},
        {QStringLiteral("ALARM_DEF2"), {0x74, 0, 2}},
        {QStringLiteral("ALARM_DEF3"), {0x75, 0, 2}},
        {QStringLiteral("ALARM_DEF4"), {0x75, 0, 2}},
        {QStringLiteral("ALARM_DEF5"), {0x76, 0, 2}},
        {QStringLiteral("ALARM_DEF6"), {0x76, 0, 2}},
        {QStringLiteral("ALARM_DEF7"), {0x77, 0, 2}},
        {QStringLiteral("ALARM_DEF8"), {0x77, 0, 2}},
        {QStringLiteral("RUN_CMD_EXT0"), {0, 0xF9, 2}},
        {QStringLiteral("RUN_CMD0"), {0, 0xFA, 1}},
        {QStringLiteral("ISM_EXT0"), {0x79, 0, 2}},
        {QStringLiteral("ISM0"), {0x7A, 0, 1}},
        {QStringLiteral("FREQ_RAM0"), {0x6D, 0xED, 2}},
        {QStringLiteral("FREQ_EEPROM0"), {0x6E, 0xEE, 2}},
        {QStringLiteral("INVERTER_RST0"), {0, 0xFD, 2}},
        {QStringLiteral("ALARM_DEF_CLR0"), {0, 0xF4, 2}},
        {QStringLiteral("ALL_PARAM_CLR"), {0, 0xFC, 2}},
        {QStringLiteral("2ND_PARAM0"), {0x6C, 0xEC, 1}},
    };
}

// Gives the low byte first: 6000 (0x1770) becomes the bytes 70 17.
QByteArray wordBytes(int value)
{
    return ByteArrayPack("v", unsigned(value));
}

// A double word the inverter's 16-bit data can carry: 0 to 65535, or a
// negative value from -32768 on.
bool fitsWord(const QByteArray &doubleWord)
{
    // Expects four bytes, low byte first. 65535 (FF FF 00 00) passes on its zero upper half and -1
    // (FF FF FF FF) on its sign; -32769 (FF 7F FF FF) fails because bit 15 of the lower half is
    // clear, so cutting it to a word would turn it positive. 65536 (00 00 01 00) fails too.
    const QByteArray high = doubleWord.mid(2, 2);
    const bool negativeLow = doubleWord.size() > 1 && (doubleWord.at(1) & 0x80);
    return high == QByteArray(2, '\0') || (negativeLow && high == QByteArray(2, '\xFF'));
}

// A one-byte item's value: the bytes above the first are zero.
bool fitsByte(const QByteArray &value)
{
    // With two bytes, 255 (FF 00) passes, while 256 (00 01) and -1 (FF FF) do not.
    return value.mid(1) == QByteArray(qMax(0, value.size() - 1), '\0');
}

} // namespace

DriverFR_A700::DriverFR_A700()
    : DriverBase(fra700Identity)
    , m_items(namedItems())
{
    takeRepliesOnlyFromTheAskedStation();
    std::fill(std::begin(m_command), std::end(m_command), '\0');
}

QByteArray DriverFR_A700::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        break;
    default:
        // Bits and wider values are not served: an empty read must say so.
        setCommError(QStringLiteral("%1 : no support reading this data type").arg(command.address));
        return QByteArray();
    }
    // Each item holds one value: a longer read would come back short.
    const bool numeric =
        command.dataType == CommunicatorCommand::WordType || command.dataType == CommunicatorCommand::DWordType;
    // Byte and block reads are let through with a longer length, because readOnce pads their value
    // to the length asked for.
    if (numeric && command.length > 1) {
        setCommError(QStringLiteral("%1 : one value a read").arg(command.address));
        return QByteArray();
    }
    QByteArray values;
    // The lambda returns nothing, so a failing path below has to leave its error set for the
    // attempt to be known as failed. Each attempt overwrites values, and what a failed run left
    // there is dropped.
    const bool done = runAttempts(channel, [&] { values = readOnce(channel, command); });
    return done ? values : QByteArray();
}

bool DriverFR_A700::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                          const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        break;
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        // No item of the inverter is a bit: saying it was written would lie.
        setCommError(QStringLiteral("%1 : no support writing bits").arg(command.address));
        return false;
    default:
        setCommError(QStringLiteral("%1 : no support writing this data type").arg(command.address));
        return false;
    }
    QByteArray value = ToSafeData(command, data);
    // This check has to come before the cut to two bytes below, which would otherwise drop the
    // upper half unnoticed: 65537 would be written as 1.
    if (command.dataType == CommunicatorCommand::DWordType && !fitsWord(value)) {
        setCommError(QStringLiteral("%1 : value does not fit 16 bits").arg(command.address));
        return false;
    }
    // Each item takes one value: a block would lose all but its first.
    if (command.dataType != CommunicatorCommand::DWordType && value.size() > 2) {
        setCommError(QStringLiteral("%1 : one value a write").arg(command.address));
        return false;
    }
    // The items take one 16-bit value, low byte first.
    value = value.leftJustified(2, '\0', true);
    // From here on value holds exactly two bytes, which write2ND_PARAM relies on when it takes the
    // first one. The result of writeData is dropped, so here too a failure shows through the error
    // it set.
    return runAttempts(channel, [&] { writeData(channel, command.address, value); });
}

// A miss leaves item untouched, so the caller must look at the result before using it.
bool DriverFR_A700::findSettingItem(const QString &name, SettingItem &item) const
{
    const auto found = m_items.constFind(name.toUpper());
    if (found == m_items.constEnd())
        return false;
    item = found.value();
    return true;
}

QByteArray DriverFR_A700::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // The value has one or two bytes, depending on the item; an even alarm definition gives one.
    // Empty means failure and is passed on as it is: converting or padding it would make a failed
    // read look like a zero value.
    const QByteArray value = readData(channel, command.address);
    if (value.isEmpty())
        return value;
    switch (command.dataType) {
    case CommunicatorCommand::WordType:
        return To16bitsData(value);
    case CommunicatorCommand::DWordType:
        return To32bitsData(value);
    default:
        // Pads with zeros or cuts to the length asked for: a two-byte value read with length 1
        // keeps its low byte, with length 4 it gains two zero bytes.
        return value.leftJustified(command.length, '\0', true);
    }
}

QByteArray DriverFR_A700::readData(AbstractDeviceInterface *channel, const QString &address)
{
    // The prefixes are tested before the item table is used. Parameters and the second parameter
    // setting need a page selection that readSetting does not make, and alarm definitions need
    // their shared word split.
    if (address.startsWith(parameterPrefix, Qt::CaseInsensitive))
        return readPr(channel, address);
    if (address.startsWith(alarmDefinitionPrefix, Qt::CaseInsensitive))
        return readALARM_DEF(channel, address);
    if (address.startsWith(secondParameterPrefix, Qt::CaseInsensitive))
        return read2ND_PARAM(channel);
    return readSetting(channel, address);
}

bool DriverFR_A700::writeData(AbstractDeviceInterface *channel, const QString &address, const QByteArray &value)
{
    // Alarm definitions have no branch here: writeSetting refuses ALARM_DEF1 to ALARM_DEF8 by
    // their zero write code, while ALARM_DEF_CLR0 shares the prefix and is written as an ordinary
    // item.
    if (address.startsWith(parameterPrefix, Qt::CaseInsensitive))
        return writePr(channel, address, value);
    if (address.startsWith(secondParameterPrefix, Qt::CaseInsensitive))
        return write2ND_PARAM(channel, value);
    return writeSetting(channel, address, value);
}

QByteArray DriverFR_A700::readPr(AbstractDeviceInterface *channel, const QString &address)
{
    const int index = findParameter(address);
    if (index < 0)
        return QByteArray();
    const PrInstructionCode &entry = g_PrInstructionCodes[size_t(index)];
    // Four data digits give 0 to 65535, so -1 cannot be mistaken for a value.
    const int value = readValue(channel, entry.page, entry.readCode, 4);
    return value < 0 ? QByteArray() : wordBytes(value);
}

bool DriverFR_A700::writePr(AbstractDeviceInterface *channel, const QString &address, const QByteArray &value)
{
    const int index = findParameter(address);
    if (index < 0)
        return false;
    const PrInstructionCode &entry = g_PrInstructionCodes[size_t(index)];
    // The page selection must be acknowledged first; the && keeps the write from going out when it
    // was not, as the code would then act on whatever page was selected before.
    return writeByte(channel, FrA700::ExtensionCode, entry.page) && writeWord(channel, entry.writeCode, value);
}

QByteArray DriverFR_A700::readSetting(AbstractDeviceInterface *channel, const QString &name)
{
    SettingItem item;
    if (!findKnownItem(name, item))
        return QByteArray();
    // A command item has no value to read back.
    if (item.readCode == 0)
        return QByteArray(item.width, '\0');
    // The width sets the reply length that readValue insists on: one byte is two digits in a
    // 9-byte reply, two bytes are four digits in an 11-byte one. A two-byte item answered with two
    // digits fails as packet loss.
    if (item.width == 1) {
        const int value = readValue(channel, item.readCode, 2);
        return value < 0 ? QByteArray() : ByteArrayPack("C", unsigned(value));
    }
    const int value = readValue(channel, item.readCode, 4);
    return value < 0 ? QByteArray() : wordBytes(value);
}

bool DriverFR_A700::writeSetting(AbstractDeviceInterface *channel, const QString &name, const QByteArray &value)
{
    SettingItem item;
    if (!findKnownItem(name, item))
        return false;
    if (item.writeCode == 0) {
        refuse(name + QStringLiteral(" : no support writing command"));
        return false;
    }
    // This pads but does not cut, so a one-byte item still has both bytes when fitsByte looks at
    // them: 256 (00 01) is refused instead of going out as 0.
    const QByteArray bytes = value.leftJustified(item.width, '\0');
    if (item.width == 1) {
        if (!fitsByte(bytes)) {
            refuse(name + QStringLiteral(" : value does not fit 8 bits"));
            return false;
        }
        return writeByte(channel, item.writeCode, static_cast<unsigned char>(bytes.at(0)));
    }
    return writeWord(channel, item.writeCode, bytes);
}

QByteArray DriverFR_A700::readALARM_DEF(AbstractDeviceInterface *channel, const QString &name)
{
    // ALARM_DEF_CLR0 shares the prefix; like every command item it reads
    // as zero bytes without asking the inverter.
    const QByteArray word = readSetting(channel, name);
    // Two definitions share each code: the odd one is the whole word, the
    // even one its high byte.
    const bool odd = name.right(1).toInt() % 2 == 1;
    // For a word of 0x1234, held as 34 12, ALARM_DEF1 gives both bytes and ALARM_DEF2 gives 12.
    // The last digit decides, so ALARM_DEF_CLR0 counts as even and gives one zero byte. An empty
    // word is a failed read and stays empty.
    return word.isEmpty() || odd ? word : word.mid(1, 1);
}

QByteArray DriverFR_A700::read2ND_PARAM(AbstractDeviceInterface *channel)
{
    const int value = readValue(channel, secondParameterPage, secondParameterRead, 2);
    return value < 0 ? QByteArray() : ByteArrayPack("C", unsigned(value));
}

bool DriverFR_A700::write2ND_PARAM(AbstractDeviceInterface *channel, const QByteArray &value)
{
    if (!fitsByte(value)) {
        refuse(QStringLiteral("2ND_PARAM : value does not fit 8 bits"));
        return false;
    }
    // The page goes first and must be acknowledged before the value is sent, as in writePr.
    return writeByte(channel, FrA700::ExtensionCode, secondParameterPage)
        && writeByte(channel, secondParameterWrite, static_cast<unsigned char>(value.at(0)));
}

bool DriverFR_A700::findKnownItem(const QString &name, SettingItem &item)
{
    if (findSettingItem(name, item))
        return true;
    refuse(QStringLiteral("invalid address: ") + name);
    return false;
}

int DriverFR_A700::findParameter(const QString &address)
{
    bool isNumber = false;
    const uint number = address.midRef(parameterPrefix.size()).toUInt(&isNumber, 10);
    // The range check comes before the narrowing cast: 65543 would otherwise wrap to 7 and reach a
    // different parameter. Text after the prefix that is not wholly a decimal number, such as
    // "Pr.7x", is refused as well.
    const int index = isNumber && number <= 0xFFFF ? FindPrInstructionCode(static_cast<unsigned short>(number)) : -1;
    if (index < 0)
        refuse(QStringLiteral("invalid address: ") + address);
    return index;
}

void DriverFR_A700::refuse(const QString &text)
{
    // Nothing was sent, and another attempt would be refused alike.
    setAddressRefused(text);
}

int DriverFR_A700::readValue(AbstractDeviceInterface *channel, unsigned char extension, unsigned char code,
                             int digits)
{
    // Page selection and read are two full exchanges within one attempt, so a further attempt
    // selects the page again rather than trusting the earlier selection.
    if (!writeByte(channel, FrA700::ExtensionCode, extension))
        return -1;
    return readValue(channel, code, digits);
}

int DriverFR_A700::readValue(AbstractDeviceInterface *channel, unsigned char code, int digits)
{
    const int station = channel->getStationId();
    if (!sendReadDataCmd(channel, code))
        return -1;
    const int length = digits == 4 ? FrA700::ReadReplyLength4 : FrA700::ReadReplyLength2;
    receiveReplyOf(channel, station, length);
    // A refusal is 5 bytes, shorter than either data reply, so it has to be recognised before the
    // exact length is tested; otherwise it would be reported as packet loss and its error
    // character lost. Having 5 bytes also makes the fixed offsets read in checkNakRsp and
    // failRefusal valid.
    if (!checkReplyLength(FrA700::ReadReplyHead) || !checkNakRsp(station))
        return -1;
    if (cbInRspBuf() != length) {
        setCommError(packetLoss);
        return -1;
    }
    if (!readReplySumIsValid(m_reply)) {
        setCommError(QStringLiteral("checksum error"));
        return -1;
    }
    // readReplyValue converts the digits without checking them, so this test has to come before
    // it.
    if (!readReplyIsWellFormed(m_reply)) {
        setCommError(invalidResponse);
        return -1;
    }
    return int(readReplyValue(m_reply));
}

bool DriverFR_A700::writeByte(AbstractDeviceInterface *channel, unsigned char code, unsigned char data)
{
    const int length = PackWriteByteToPrCmd(m_command, sizeof m_command, static_cast<unsigned char>(channel->getStationId()),
                                            code, FrA700::DefaultWait, data);
    return exchangeWrite(channel, length);
}

bool DriverFR_A700::writeWord(AbstractDeviceInterface *channel, unsigned char code, const QByteArray &data)
{
    const int length = PackWriteWordToPrCmd(m_command, sizeof m_command, static_cast<unsigned char>(channel->getStationId()),
                                            code, FrA700::DefaultWait, data);
    return exchangeWrite(channel, length);
}

bool DriverFR_A700::exchangeWrite(AbstractDeviceInterface *channel, int length)
{
    const int station = channel->getStationId();
    if (!sendBytesFromCmdBuf(channel, length))
        return false;
    // Room is made for the longer of the two answers: an acknowledgement has 4 bytes, a refusal 5.
    // The minimum checked next is therefore that of the acknowledgement.
    receiveReplyOf(channel, station, FrA700::RefusalLength);
    if (!checkReplyLength(FrA700::WriteReplyLength))
        return false;
    const char first = m_reply.at(0);
    if ((first != FrA700::ACK && first != FrA700::NAK) || !replyIsFromStation(m_reply, station)) {
        setCommError(invalidResponse);
        return false;
    }
    if (first == FrA700::ACK)
        return true;
    // A refusal cut to 4 bytes is a transmission error, not the inverter's answer, so it is set as
    // a communication error and does not end the attempts as failRefusal does.
    if (cbInRspBuf() != FrA700::RefusalLength) {
        setCommError(packetLoss);
        return false;
    }
    return failRefusal();
}

bool DriverFR_A700::failRefusal()
{
    // Callers have checked that the reply is a whole refusal. An error character of 3 gives the
    // text "error code: H3".
    const char code = m_reply.at(FrA700::ErrorCodeOffset);
    // Whatever the code, the inverter answered this request: the request
    // fails alone and is not sent again.
    setAddressRefused(QStringLiteral("error code: H%1").arg(QLatin1Char(code)));
    return false;
}

bool DriverFR_A700::sendReadDataCmd(AbstractDeviceInterface *channel, unsigned char code)
{
    const int length = PackReadPrCmd(m_command, sizeof m_command, static_cast<unsigned char>(channel->getStationId()),
                                     code, FrA700::DefaultWait);
    return sendBytesFromCmdBuf(channel, length);
}

bool DriverFR_A700::sendBytesFromCmdBuf(AbstractDeviceInterface *channel, int length)
{
    // Bytes left from an earlier exchange would otherwise be taken for the reply to this request.
    if (!clearLineForRequest(channel))
        return false;
    if (channel->write(m_command, length) == length)
        return true;
    const QString reason = channel->getLastError();
    setCommError(reason.isEmpty() ? QStringLiteral("request not sent whole") : reason);
    return false;
}

void DriverFR_A700::receiveReplyOf(AbstractDeviceInterface *channel, int station, int room)
{
    // Every reply (data, acknowledgement, refusal) runs from its control
    // character to its CR and names its station; another inverter's whole
    // one (a neighbour's late reply) is passed over, one too short to name
    // any is this one's to fail.
    static const char starts[] = {FrA700::STX, FrA700::ACK, FrA700::NAK};
    // Built once and shared by later calls. sizeof counts exactly the three control characters, as
    // the array has no terminating zero.
    static const StationFrameBounds replyBounds{QByteArray(starts, sizeof starts), FrA700::CR};
    m_reply = takeAnswer(receiveStationFrame(channel, room, replyBounds, [station](const QByteArray &reply) {
        return reply.size() < FrA700::StationOffset + 2 || replyIsFromStation(reply, station);
    }));
}

bool DriverFR_A700::checkNakRsp(int station)
{
    // Needs a reply that is not empty, which the length check in readValue ensures. An ACK ends in
    // the last branch, since it does not answer a read.
    const char first = m_reply.at(0);
    if ((first == FrA700::STX || first == FrA700::NAK) && !replyIsFromStation(m_reply, station)) {
        // Another inverter on the line answered.
        setCommError(invalidResponse);
        return false;
    }
    if (first == FrA700::STX)
        return true;
    if (first == FrA700::NAK)
        return failRefusal();
    setCommError(invalidResponse);
    return false;
}

bool DriverFR_A700::checkReplyLength(int expected)
{
    if (cbInRspBuf() >= expected)
        return true;
    setCommError(cbInRspBuf() == 0 ? noResponse : packetLoss);
    return false;
}
