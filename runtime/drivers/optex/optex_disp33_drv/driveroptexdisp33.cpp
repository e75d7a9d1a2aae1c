/*
 * Reads and writes the settings and readings of a CD33 sensor, one framed request and one framed
 * reply per value. The public read and write take the setting's name from the address and pass a
 * single attempt to runAttempts(); the attempt picks a parser or packer by data type and name. The
 * request is built in m_command and the checked reply is left in m_response, so an instance
 * handles one exchange at a time. MF_ACTIVE and EXT_TEACH are read from a settings file, which a
 * write updates once the sensor has accepted the value.
 */
#include "driveroptexdisp33.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "drivertools.h"
#include "optexvalues.h"
#include "stationframes.h"

#include <cstring>

using namespace OptexCd33;
using Optex::nameText;

namespace {

const DriverIdentity cd33Identity = {
    "OPTEX CD33 Series Sensor", "OPTEX", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS422,9600,NONE,8,1",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

const QString settingsSuffix = QStringLiteral("_optex_disp33.ini");
const QString mfActiveKey = QStringLiteral("SETTING/MF_ACTIVE");
const QString extTeachKey = QStringLiteral("SETTING/EXT_TEACH");
// Reads compare these names by their beginning, writes by the whole name, so only an exact name
// reaches the settings file on a write.
const QByteArray mfActiveName = "MF_ACTIVE";
const QByteArray extTeachName = "EXT_TEACH";

// Whether `name` begins, without regard to case, with the first `length`
// characters of `word`.
bool beginsWith(const QByteArray &name, const char *word, int length)
{
    // The size is checked first, so a shorter name never matches: "MF_A" is not taken for "MF_AC".
    return name.size() >= length && qstrnicmp(name.constData(), word, uint(length)) == 0;
}

bool sameName(const QByteArray &name, const QByteArray &word)
{
    return name.compare(word, Qt::CaseInsensitive) == 0;
}

// The setting an address names; the digit of the Q2 output would end it.
QByteArray settingName(const QString &address)
{
    if (address.startsWith(QLatin1String("Q2"), Qt::CaseInsensitive))
        return QByteArrayLiteral("Q2");
    return ExtractPrefixSymbol(address);
}

} // namespace

DriverOptexDisp33::DriverOptexDisp33()
    : DriverBase(cd33Identity)
{
}

DriverOptexDisp33::~DriverOptexDisp33() = default;

// Acts on the first call only. The file is named after the port of that first channel and is kept
// even if a later call brings another one.
void DriverOptexDisp33::openSettingsFile(AbstractDeviceInterface *channel)
{
    if (m_settings)
        return;
    const DeviceSetting *port = channel->getDeviceSetting();
    m_settings.reset(new OptexSettingsFile(port ? port->portName : QString(), settingsSuffix));
    // Both entries start at 0, which is what a read returns until a write has stored something
    // else.
    m_settings->createIfMissing({{mfActiveKey, 0}, {extTeachKey, 0}});
}

QByteArray DriverOptexDisp33::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Has to come before any attempt: readStored() and storeWritten() use m_settings without
    // checking it.
    openSettingsFile(channel);
    const QByteArray name = settingName(command.address);
    // Refused before the line is touched. No attempt runs on this path, so the error of the
    // previous access is cleared here.
    if (command.dataType > CommunicatorCommand::BitRunType) {
        clearError();
        setCommError(QStringLiteral("unknow data type"));
        return QByteArray();
    }
    QByteArray result;
    runAttempts(channel, [&] { result = readOnce(channel, command.dataType, name); });
    // The error state decides, not the content of `result`, so bytes from a failed access are not
    // handed out.
    return hasError() ? QByteArray() : result;
}

// One attempt. Names answered without the sensor are tested first; for the others, a null parser
// means that the name cannot be read with this type.
QByteArray DriverOptexDisp33::readOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type,
                                       const QByteArray &name)
{
    switch (type) {
    case CommunicatorCommand::BitType:
        // Reads as 0 with no exchange, whatever follows the first five letters.
        if (beginsWith(name, "RESET", 5))
            return QByteArray(1, '\0');
        // Five letters are enough here, and the value comes from the file, not from the sensor.
        if (beginsWith(name, "MF_AC", 5))
            return readStored(mfActiveKey, name);
        if (Parser parser = bitParser(name))
            return readValue(channel, name, parser);
        setCommError(nameText("read ", name, ": no support bit access"));
        return QByteArray();
    case CommunicatorCommand::ByteType:
        if (beginsWith(name, extTeachName.constData(), extTeachName.size()))
            return readStored(extTeachKey, name);
        if (Parser parser = byteParser(name))
            return readValue(channel, name, parser);
        setCommError(nameText("read ", name, ": no support byte"));
        return QByteArray();
    case CommunicatorCommand::WordType:
        setCommError(nameText("read ", name, ": no support word"));
        return QByteArray();
    case CommunicatorCommand::DWordType:
        setCommError(nameText("read ", name, ": no support double word"));
        return QByteArray();
    case CommunicatorCommand::QWordType:
        // The only type that returns a measured reading; it is delivered as a double.
        return readDouble(channel, name);
    case CommunicatorCommand::BlockType:
        setCommError(nameText("read ", name, ": no support block"));
        return QByteArray();
    // Bit runs end up here.
    default:
        setCommError(nameText("read ", name, ": no support bit block"));
        return QByteArray();
    }
}

// `key` finds the value in the file; `name` serves only the error text.
QByteArray DriverOptexDisp33::readStored(const QString &key, const QByteArray &name)
{
    QVariant stored;
    if (!m_settings->value(key, stored)) {
        setCommError(nameText("failed to read ", name));
        return QByteArray();
    }
    // Only the low byte is returned: a stored 256 would read as 0.
    return QByteArray(1, char(stored.toInt() & 0xFF));
}

QByteArray DriverOptexDisp33::readDouble(AbstractDeviceInterface *channel, const QByteArray &name)
{
    // Checked before the exchange, so a name that is no reading costs no traffic.
    if (!isReadingName(name)) {
        setCommError(nameText("can't read ", name, " with DOUBLE type"));
        return QByteArray();
    }
    if (!exchangeRead(channel, name))
        return QByteArray();
    return Optex::doubleBytes(parseReading(payload()));
}

QByteArray DriverOptexDisp33::readValue(AbstractDeviceInterface *channel, const QByteArray &name, Parser parser)
{
    if (!exchangeRead(channel, name))
        return QByteArray();
    // The parsed number is cut to one byte, for bits as well as bytes.
    return QByteArray(1, char(parser(payload()) & 0xFF));
}

// Returns true only with a whole, unrejected reply in m_response, which the callers then parse
// through payload(). After false they must not look at it.
bool DriverOptexDisp33::exchangeRead(AbstractDeviceInterface *channel, const QByteArray &name)
{
    // Bytes left from an earlier exchange must go before the request is sent: a reply does not say
    // what it answers, so an old one could pass for the new.
    if (!clearLineForRequest(channel))
        return false;
    const int length = packReadRequest(m_command, BufferSize, name);
    if (!sendFrame(channel, length, name, "read "))
        return false;
    if (!receiveFrame(channel, "read ", name))
        return false;
    // The byte after the STX. receiveFrame() has made sure that something stands between STX and
    // ETX, so this is not the ETX itself.
    if (m_response[1] == Rejected) {
        setCommError(nameText("read ", name, ": sensor rejected due to wrong command"));
        return false;
    }
    return true;
}

bool DriverOptexDisp33::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    openSettingsFile(channel);
    // Matches any address that begins with Q2, in either case, and refuses it without opening an
    // exchange.
    if (command.address.startsWith(QLatin1String("Q2"), Qt::CaseInsensitive)) {
        clearError();
        setCommError(QStringLiteral("write Q2: no support"));
        return false;
    }
    if (command.dataType > CommunicatorCommand::BitRunType) {
        clearError();
        return false;
    }
    const QByteArray name = settingName(command.address);
    // Only the first byte is used, and empty data writes 0.
    const quint8 value = data.isEmpty() ? 0 : quint8(data.at(0));
    // The lambda returns nothing, so runAttempts() cannot see the result of writeOnce(). A failure
    // has to be recorded with setCommError() to count as one.
    return runAttempts(channel, [&] { writeOnce(channel, command.dataType, name, value); });
}

bool DriverOptexDisp33::writeOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type,
                                  const QByteArray &name, quint8 value)
{
    switch (type) {
    case CommunicatorCommand::BitType:
        if (Packer packer = bitPacker(name)) {
            // The order matters: the file is changed only after the sensor has accepted the value,
            // so a rejected write leaves the stored copy as it was. Other names skip the file.
            return writeValue(channel, name, packer, value)
                && (!sameName(name, mfActiveName) || storeWritten(mfActiveKey, name, value));
        }
        setCommError(nameText("write ", name, ": no support bit access"));
        return false;
    case CommunicatorCommand::ByteType:
        if (Packer packer = bytePacker(name)) {
            return writeValue(channel, name, packer, value)
                && (!sameName(name, extTeachName) || storeWritten(extTeachKey, name, value));
        }
        setCommError(nameText("write ", name, ": no support byte"));
        return false;
    case CommunicatorCommand::WordType:
        // The sensor has no word setting, and its readings cannot be set.
        setCommError(nameText("write ", name, ": no support word type"));
        return false;
    case CommunicatorCommand::QWordType:
        setCommError(nameText("write ", name, ": no support double type"));
        return false;
    case CommunicatorCommand::DWordType:
        setCommError(nameText("write ", name, ": no support dword type"));
        return false;
    case CommunicatorCommand::BlockType:
        setCommError(nameText("write ", name, ": no support block type"));
        return false;
    default:
        setCommError(nameText("write ", name, ": no support bit block type"));
        return false;
    }
}

// A failure here fails the whole write, although the sensor has already taken the value by then.
bool DriverOptexDisp33::storeWritten(const QString &key, const QByteArray &name, quint8 value)
{
    if (m_settings->replace(key, uint(value)))
        return true;
    setCommError(nameText("write ", name, ": failed to load config file"));
    return false;
}

bool DriverOptexDisp33::writeValue(AbstractDeviceInterface *channel, const QByteArray &name, Packer packer,
                                   quint8 value)
{
    if (!clearLineForRequest(channel))
        return false;
    const int length = packer(m_command, BufferSize, value);
    // A packer reports a value it cannot encode with a length below 1; nothing is sent then.
    if (length < 1) {
        setCommError(nameText("write ", name, ": invalid argument"));
        return false;
    }
    if (!sendFrame(channel, length, name, "write "))
        return false;
    if (!receiveFrame(channel, "write ", name))
        return false;
    // For a write the byte after the STX is the verdict. Anything but the two known answers is an
    // error, whereas a read checks only for a rejection, as other bytes there are data.
    switch (m_response[1]) {
    case Accepted:
        return true;
    case Rejected:
        setCommError(nameText("write ", name, ": sensor rejected due to wrong command"));
        return false;
    default:
        setCommError(nameText("write ", name, ": invalid response"));
        return false;
    }
}

bool DriverOptexDisp33::sendFrame(AbstractDeviceInterface *channel, int length, const QByteArray &name,
                                  const char *access)
{
    // A length of 0 or less means that no request was built, and a partly written one counts as
    // not sent.
    if (length > 0 && channel->write(m_command, length) == length)
        return true;
    setCommError(nameText(access, name, ": request not sent"));
    return false;
}

bool DriverOptexDisp33::receiveFrame(AbstractDeviceInterface *channel, const char *access, const QByteArray &name)
{
    // The replies name no station: any whole frame is this request's, for
    // the guard to confirm after a failure.
    const QByteArray reply =
        takeAnswer(receiveStationFrame(channel, BufferSize, Stx, Etx, [](const QByteArray &) { return true; }));
    // Cleared first, so that a short reply is not followed by the tail of a longer one before it.
    std::memset(m_response, 0, sizeof m_response);
    std::memcpy(m_response, reply.constData(), size_t(reply.size()));
    // The tests go from nothing received, to a frame cut before its ETX, to a wrong shape, so each
    // failure gets its own text.
    if (reply.isEmpty()) {
        setCommError(nameText(access, name, ": sensor no response"));
        return false;
    }
    if (!reply.endsWith(Etx)) {
        setCommError(nameText(access, name, ": packet loss"));
        return false;
    }
    // Noise ahead of the frame would shift every field of the reply, and a
    // frame without a payload answers nothing: one STX, at the start, one
    // ETX, at the end, and something between them.
    const QByteArray inner = reply.mid(1, reply.size() - 2);
    if (!reply.startsWith(Stx) || inner.isEmpty() || inner.contains(Stx) || inner.contains(Etx)) {
        setCommError(nameText(access, name, ": invalid response"));
        return false;
    }
    return true;
}
