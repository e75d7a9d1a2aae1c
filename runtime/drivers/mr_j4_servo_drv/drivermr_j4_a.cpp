/*
 * Turns addresses such as ALM0 or PA1013 into serial exchanges with one servo amplifier, and its
 * replies into bytes. Public reads and writes pass one whole attempt to runAttempts; the attempt
 * picks an item method by address prefix, and that method goes through readExchange or
 * writeExchange. Every exchange builds its request in m_command and leaves the reply in
 * m_response, so reply data must be used before the next exchange overwrites it. Setting
 * parameters take two exchanges in fixed order, the group selection first. A failure records an
 * error text and returns empty or false.
 */
#include "drivermr_j4_a.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "mrj4settingparams.h"
#include "stationframes.h"

#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace {

const DriverIdentity mrJ4Identity = {
    "Servo Amplifier MR-J4-A", "Mitsubishi", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS422,9600,EVEN,8,1",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

const QString noSupport = QStringLiteral("no support");
const QString noDataType = QStringLiteral("no support for the data type");

// The commands the driver sends.
enum Command : unsigned char {
    StatusDisplay = 0x01,
    CurrentAlarm = 0x02,
    SignalWords = 0x12,
    ReadParameter = 0x15,
    AlarmHistory = 0x33,
    AlarmTimeValues = 0x35,
    SelectGroup = 0x85,
    OperationMode = 0x8B,
    WriteParameter = 0x94,
    TestOperation = 0xA0,
};

// Alarm history data numbers from here on carry times, below it numbers.
constexpr unsigned char AlarmHistoryTimes = 0x20;

// The two request fields that pick an item; readAlarm also derives the expected reply length from
// them.
struct CommandDataNo
{
    unsigned char command;
    unsigned char dataNo;
};

// Each range has its own fixed offset: 11 gives 11 + 0x75 = 0x80, 200 gives 200 - 0xB8 = 0x10, 220
// gives 220 - 0xBC = 0x20. Numbers in the gaps, such as 26 or 216, return false and leave item
// unset, so the result must be tested first.
bool alarmItem(int number, CommandDataNo &item)
{
    if (number == 0) {
        item = {CurrentAlarm, 0x00};
    } else if ((number >= 11 && number <= 25) || (number >= 43 && number <= 46) || number == 51 || number == 52) {
        item = {AlarmTimeValues, static_cast<unsigned char>(number + 0x75)};
    } else if (number >= 200 && number <= 215) {
        // 200 to 215 become 0x10 to 0x1F, just below AlarmHistoryTimes, and 220 to 235 become 0x20
        // to 0x2F; readAlarm tells them apart by that border, as both share one command.
        item = {AlarmHistory, static_cast<unsigned char>(number - 0xB8)};
    } else if (number >= 220 && number <= 235) {
        item = {AlarmHistory, static_cast<unsigned char>(number - 0xBC)};
    } else {
        return false;
    }
    return true;
}

// Listed items are returned as an 8-byte double and the others as an integer, so changing this
// list changes the form of the value a reader gets.
bool isDecimalStatusItem(unsigned char number)
{
    return number == 5 || number == 6 || number == 13 || number == 19 || number == 20;
}

// The data text is exactly four characters, with blanks filling up the shorter words, because
// packing sends the text at its own length and pads nothing.
struct TestOperationRequest
{
    unsigned char dataNo;
    const char *data;
};

// TMB1 to TMB6.
const TestOperationRequest testOperations[] = {
    {0x41, "STOP"}, {0x40, MrJ4::ExecuteCode}, {0x21, "0100"}, {0x21, "0101"}, {0x41, "GO  "}, {0x41, "CLR "},
};

bool startsWith(const QString &address, const char *prefix)
{
    return address.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

int addressNumber(const QString &address)
{
    return ExtractPLCDeviceAddress(address, 10);
}

// Little-endian whatever the byte order of the host.
QByteArray doubleBytes(double value)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A hexadecimal data field the reply check has passed.
quint32 hexField(const char *data, int length)
{
    quint32 value = 0;
    // The result can be ignored: readExchange returns true only after J4ACheckReply has found the
    // data characters hexadecimal.
    hexFieldValue(data, length, value);
    return value;
}

// Reads twelve characters, so it belongs after an exchange that expected ValueReplyLength.
J4AValueField valueField(const char *data)
{
    J4AValueField field{0, 0};
    J4AParseValueField(data, field);
    return field;
}

// The setting parameter an address names: the group of its prefix and its
// number modulo 1000, the mode digit 1 for a number of 1000 or more (a read
// takes the parameter the write would write); no parameter for one the
// table lacks.
struct SettingParamAddress
{
    explicit SettingParamAddress(const QString &address)
    {
        const int addressNo = addressNumber(address);
        // PA1013 gives parameter 13 with mode digit 1, PA13 the same parameter with mode digit 0.
        const int parameterNo = addressNo % 1000;
        group = J4AGetSettingParamGroupCode(ExtractPrefixSymbol(address));
        // The cast wraps numbers above 255 (300 becomes 44), but the range check below then leaves
        // parameter null, so the wrapped number is not sent.
        number = static_cast<unsigned char>(parameterNo);
        mode = addressNo >= 1000;
        if (parameterNo >= 0 && parameterNo <= 255)
            parameter = J4ASettingParamTable::instance().find(J4ASettingParamKey(group, number));
    }

    unsigned char group = 255;
    unsigned char number = 0;
    bool mode = false;
    // Points into the static table and is not owned here; null means the address is not served,
    // which callers test before sending anything.
    const J4ASettingParamTable::Parameter *parameter = nullptr;
};

} // namespace

DriverMR_J4_A::DriverMR_J4_A()
    : DriverBase(mrJ4Identity)
{
    takeRepliesOnlyFromTheAskedStation();
    // The parameter table is made here, not on the first access.
    J4ASettingParamTable::instance();
}

QByteArray DriverMR_J4_A::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Relies on the order of the enumerators: types after BitRunType are refused here, before
    // runAttempts, so they cause neither a request nor a retry.
    if (command.dataType > CommunicatorCommand::BitRunType) {
        setAddressRefused(noDataType);
        insertAddressToErrorDescription(QStringLiteral("read ") + command.address);
        return QByteArray();
    }
    QByteArray values;
    // An attempt runs the whole of readOnce and replaces values, so a retry of a setting parameter
    // selects its group again. The bytes are handed on only when runAttempts reports success.
    const bool done = runAttempts(channel, [&] { values = readOnce(channel, command); });
    if (hasError())
        insertAddressToErrorDescription(QStringLiteral("read ") + command.address);
    return done ? values : QByteArray();
}

bool DriverMR_J4_A::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                          const QByteArray &data)
{
    if (command.dataType > CommunicatorCommand::BitRunType) {
        setAddressRefused(noDataType);
        return false;
    }
    return runAttempts(channel, [&] { writeOnce(channel, command, data); });
}

// One attempt. The single letter P covers all parameter groups; a letter after it that names no
// group ends in the failed table lookup of readSettingParam.
QByteArray DriverMR_J4_A::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &address = command.address;
    if (command.dataType == CommunicatorCommand::BitType || command.dataType == CommunicatorCommand::BitRunType) {
        // Command buttons: nothing to read back.
        if (startsWith(address, "SP") || startsWith(address, "OM") || startsWith(address, "TMB"))
            return ToSafeData(command, QByteArray());
        return fail(noSupport);
    }
    QByteArray values;
    if (startsWith(address, "ALM"))
        values = readAlarm(channel, addressNumber(address));
    else if (startsWith(address, "DI"))
        values = readDI(channel, addressNumber(address));
    else if (startsWith(address, "DO"))
        values = readDO(channel, addressNumber(address));
    else if (startsWith(address, "ST"))
        values = readStatusDisplay(channel, static_cast<unsigned char>(addressNumber(address)));
    else if (startsWith(address, "P"))
        values = readSettingParam(channel, address);
    else
        return fail(noSupport);
    // An empty array marks a failure and must stay empty, so it is not converted; the button
    // branch above passes an empty array to ToSafeData on purpose.
    return values.isEmpty() ? values : ToSafeData(command, values);
}

// One attempt. Buttons take BitType only, so a BitRunType write fails even for OM and TMB, which
// readOnce answers for both types. Of the remaining types only P addresses are written.
bool DriverMR_J4_A::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    const QString &address = command.address;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        // The bit's value is not looked at: a write pushes the command.
        if (startsWith(address, "OM"))
            return setOM(channel, addressNumber(address));
        if (startsWith(address, "TMB"))
            return setTMB(channel, addressNumber(address));
        break;
    case CommunicatorCommand::BitRunType:
        break;
    default:
        if (startsWith(address, "P"))
            return writeSettingParam(channel, address, data);
        break;
    }
    fail(noSupport);
    return false;
}

QByteArray DriverMR_J4_A::readAlarm(AbstractDeviceInterface *channel, int number)
{
    CommandDataNo item;
    if (!alarmItem(number, item))
        return fail(QStringLiteral("invalid ALM no"));
    if (item.command == AlarmTimeValues) {
        if (!readExchange(channel, item.command, item.dataNo, MrJ4::ValueReplyLength))
            return QByteArray();
        // Code 0 marks an integer; any other code makes the value a double. Format digits 0020
        // carry code 2, so a value of 1234 becomes 1234 / 10 = 123.4.
        const J4AValueField field = valueField(replyData());
        const int code = field.statusPointCode();
        return code == 0 ? intToByteArray(field.value) : doubleBytes(field.scaled(code));
    }
    // Times arrive as eight digits, while history numbers and the current alarm arrive as four.
    // The expected length has to match, or the reply check refuses the frame.
    if (item.command == AlarmHistory && item.dataNo >= AlarmHistoryTimes) {
        if (!readExchange(channel, item.command, item.dataNo, MrJ4::DoubleWordReplyLength))
            return QByteArray();
        return intToByteArray(int(hexField(replyData(), 8)));
    }
    if (!readExchange(channel, item.command, item.dataNo, MrJ4::WordReplyLength))
        return QByteArray();
    return wordToByteArray(quint16(hexField(replyData(), 4)));
}

QByteArray DriverMR_J4_A::readDI(AbstractDeviceInterface *channel, int number)
{
    // Indexed by the DI number, so DI1 asks for 0x40; the range check below must follow the size
    // of this array.
    static const unsigned char dataNumbers[] = {0x00, 0x40, 0x60};
    if (number < 0 || number > 2)
        return fail(QStringLiteral("invlaid DI no."));
    return readSignalWord(channel, dataNumbers[number]);
}

QByteArray DriverMR_J4_A::readDO(AbstractDeviceInterface *channel, int number)
{
    static const unsigned char dataNumbers[] = {0x80, 0xC0};
    // The amplifier's own text, for outputs too.
    if (number < 0 || number > 1)
        return fail(QStringLiteral("invlaid DI no."));
    return readSignalWord(channel, dataNumbers[number]);
}

QByteArray DriverMR_J4_A::readSignalWord(AbstractDeviceInterface *channel, unsigned char dataNo)
{
    if (!readExchange(channel, SignalWords, dataNo, MrJ4::DoubleWordReplyLength))
        return QByteArray();
    return intToByteArray(int(hexField(replyData(), 8)));
}

QByteArray DriverMR_J4_A::readStatusDisplay(AbstractDeviceInterface *channel, unsigned char number)
{
    // The request carries the item number with its top bit flipped: item 5 is asked for as 0x85.
    // The decimal test below uses the plain number.
    if (!readExchange(channel, StatusDisplay, number ^ 0x80, MrJ4::ValueReplyLength))
        return QByteArray();
    const J4AValueField field = valueField(replyData());
    if (!isDecimalStatusItem(number))
        return intToByteArray(field.value);
    // Code 0 would divide by 10^-1 and return ten times the value, so a decimal item with that
    // code is an error instead.
    if (field.statusPointCode() == 0)
        return fail(QStringLiteral("invalid status display data format"));
    return doubleBytes(field.scaled(field.statusPointCode()));
}

bool DriverMR_J4_A::setOM(AbstractDeviceInterface *channel, int mode)
{
    // 3 is refused although it lies between accepted modes; a refused mode sends nothing.
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4) {
        fail(QStringLiteral("invalid OM no."));
        return false;
    }
    // Four digits and the terminator: mode 4 gives "0004".
    char data[5];
    snprintf(data, sizeof data, "00%02X", unsigned(mode));
    return writeExchange(channel, OperationMode, 0x00, data);
}

bool DriverMR_J4_A::setTMB(AbstractDeviceInterface *channel, int number)
{
    if (number < 1 || number > 6) {
        fail(QStringLiteral("invalid TMB no."));
        return false;
    }
    // TMB1 is entry 0. TMB3 and TMB4 use the same data number, 0x21, and differ only in their
    // text.
    const TestOperationRequest &request = testOperations[number - 1];
    return writeExchange(channel, TestOperation, request.dataNo, request.data);
}

// The read request carries only the number within a group, so PA11 and PB11 would look alike
// without the selection sent first. The selection's reply is overwritten by the read's, which is
// the one converted at the end.
QByteArray DriverMR_J4_A::readSettingParam(AbstractDeviceInterface *channel, const QString &address)
{
    const SettingParamAddress target(address);
    if (!target.parameter)
        return fail(noSupport);
    if (!changeSettingParamGroup(channel, target.group)
        || !readExchange(channel, ReadParameter, target.number, MrJ4::ValueReplyLength))
        return QByteArray();
    // The table's code only tells that the parameter is decimal; the scaling uses the code in the
    // reply, and 0 there would yield ten times the value.
    if (target.parameter->pointCode != 0 && valueField(replyData()).parameterPointCode() == 0)
        return fail(QStringLiteral("invalid setting paramter format"));
    return target.parameter->read(replyData());
}

// Unlike a read, a write takes the decimal-point code from the table, since the amplifier's own
// code is not asked for. The mode digit comes from the address.
bool DriverMR_J4_A::writeSettingParam(AbstractDeviceInterface *channel, const QString &address,
                                      const QByteArray &data)
{
    const SettingParamAddress target(address);
    if (!target.parameter) {
        fail(noSupport);
        return false;
    }
    if (!changeSettingParamGroup(channel, target.group))
        return false;
    // Twelve characters and the terminator, the least size the converters accept.
    char text[13] = {};
    if (!target.parameter->write(data, target.parameter->pointCode, target.mode, text, int(sizeof text))) {
        fail(QStringLiteral("invalid input data format"));
        return false;
    }
    return writeExchange(channel, WriteParameter, target.number, text);
}

// The group goes out as four digits, PF as "0005". The selection is not remembered here, so each
// access has to repeat it.
bool DriverMR_J4_A::changeSettingParamGroup(AbstractDeviceInterface *channel, unsigned char group)
{
    char data[5];
    snprintf(data, sizeof data, "00%02X", group);
    return writeExchange(channel, SelectGroup, 0x00, data);
}

// expectedLength counts the whole frame, not the data: twelve data characters plus STX, station,
// error code, ETX and two sum digits make 18.
bool DriverMR_J4_A::readExchange(AbstractDeviceInterface *channel, unsigned char command, unsigned char dataNo,
                                 int expectedLength)
{
    const int station = channel->getStationId();
    if (!acceptsStation(station))
        return false;
    send(channel, J4APackReadCmd(m_command, station, command, dataNo));
    receiveReplyOf(channel, static_cast<unsigned char>(station));
    return verifyReply(static_cast<unsigned char>(station), expectedLength);
}

// Expects length 0, which makes the check end at the error code and ignore any data in the reply.
bool DriverMR_J4_A::writeExchange(AbstractDeviceInterface *channel, unsigned char command, unsigned char dataNo,
                                  const char *data)
{
    const int station = channel->getStationId();
    if (!acceptsStation(station))
        return false;
    send(channel, J4APackWriteCmd(m_command, station, command, dataNo, data));
    receiveReplyOf(channel, static_cast<unsigned char>(station));
    return verifyReply(static_cast<unsigned char>(station), 0);
}

// Must come before packing and before the casts to unsigned char: packing builds nothing for such
// a station, and 256 would be cast to station 0.
bool DriverMR_J4_A::acceptsStation(int station)
{
    if (station >= 0 && station <= MrJ4::MaxStation)
        return true;
    // Nothing is sent, and another attempt would be refused alike.
    fail(QStringLiteral("invalid station %1 (0 to 31)").arg(station));
    stopAttempts();
    return false;
}

void DriverMR_J4_A::send(AbstractDeviceInterface *channel, int length)
{
    if (!clearLineForRequest(channel))
        return;
    channel->write(m_command, length);
}

void DriverMR_J4_A::receiveReplyOf(AbstractDeviceInterface *channel, unsigned char station)
{
    // A reply runs from its STX to its ETX and two sum digits and names its
    // station; another station's whole one (a neighbour's late reply) is
    // passed over, one too short to name any is this one's to fail.
    const QByteArray reply = takeAnswer(receiveStationFrame(channel, MrJ4::BufferSize,
                                                            StationFrameBounds{QByteArray(1, MrJ4::STX), MrJ4::ETX, 2},
                                                            [station](const QByteArray &reply) {
                                                                // True keeps the frame as the answer, false goes on
                                                                // waiting for another one.
                                                                return reply.size() <= MrJ4::ReplyStationOffset
                                                                    || J4AStationIdFromChar(
                                                                           reply[MrJ4::ReplyStationOffset])
                                                                        == station;
                                                            }));
    // Clearing the whole buffer keeps digits of an earlier, longer reply from being read after a
    // short one. The copy relies on the BufferSize limit given to the receive call.
    memset(m_response, 0, sizeof m_response);
    m_received = reply.size();
    memcpy(m_response, reply.constData(), size_t(m_received));
}

// Sorts failures into two kinds. A sound reply with code E is the amplifier's own answer and goes
// to setErrorAnswer together with that character; silence, a damaged frame or codes B, C and D go
// to setCommError.
bool DriverMR_J4_A::verifyReply(unsigned char station, int expectedLength)
{
    const QString error = J4ACheckReply(m_response, m_received, station, expectedLength);
    if (error.isEmpty())
        return true;
    if (J4AReplyRefusesRequest(m_response, m_received, station))
        setErrorAnswer(error, QString(QLatin1Char(m_response[MrJ4::ReplyErrorOffset])));
    else
        setCommError(error);
    return false;
}

// Lets a reader set the error and return in one statement; the bool methods drop the empty array
// and return false themselves.
QByteArray DriverMR_J4_A::fail(const QString &text)
{
    setCommError(text);
    return QByteArray();
}

void DriverMR_J4_A::insertAddressToErrorDescription(const QString &prefix)
{
    // The flag and the kind of the failure stay.
    if (!getLastError().contains(QLatin1Char(':')))
        prependToLastError(prefix + QStringLiteral(": "));
}
