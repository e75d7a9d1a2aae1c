/*
 * Serves reads and writes of a CD5 sensor by turning an address name and a data type into frame
 * exchanges. Both public calls first make sure the sensor's type is known, which yields the scale
 * and sets up the settings file, and then run readOnce or writeOnce through runAttempts. Setting
 * letters and measurements are exchanged with the sensor, while span and shift are written to the
 * sensor and the file but read from the file alone. Replies land in the shared m_reply, so a reply
 * must be decoded before the next exchange clears it.
 */
#include "driveroptexdisp5.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "drivertools.h"
#include "optexvalues.h"

#include <QThread>

#include <cstring>

using namespace OptexCd5;
using Optex::doubleBytes;
using Optex::doubleOf;
using Optex::nameText;

namespace {

const DriverIdentity cd5Identity = {
    "OPTEX CD5 Series Sensor", "OPTEX", "1.0.0", DEVICE_RS422,
    "RS422,115200,NONE,8,1",
    {DEVICE_RS422, "COM2", 115200, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

const QString settingsSuffix = QStringLiteral("_optex_disp5.ini");
const QString spanKey = QStringLiteral("calibration/span");
const QString shiftKey = QStringLiteral("calibration/shift");
// The sensor takes span and shift steps only a while after the last exchange.
constexpr unsigned long CalibrationPauseMs = 200;

// The name may go on after the word: "span2" begins with "SPAN", but "M" does not begin with
// "M_RAW".
bool beginsWith(const QByteArray &name, const char *word)
{
    const int length = int(qstrlen(word));
    return name.size() >= length && qstrnicmp(name.constData(), word, uint(length)) == 0;
}

QString calibrationKey(const QByteArray &name)
{
    // Lower case makes "SPAN" and "Span" share the entry that knowSensorType creates under
    // spanKey.
    return QStringLiteral("calibration/") + QString::fromLatin1(name).toLower();
}

} // namespace

DriverOptexDisp5::DriverOptexDisp5()
    : DriverBase(cd5Identity)
{
    std::memset(m_reply, 0, sizeof m_reply);
}

DriverOptexDisp5::~DriverOptexDisp5() = default;

bool DriverOptexDisp5::knowSensorType(AbstractDeviceInterface *channel)
{
    if (m_typeKnown)
        return true;
    // Runs outside runAttempts, so a call sends this query once, whatever the node's retries.
    const Exchange result = exchange(channel, queryFrame(TypeLetter), true, true);
    if (result != Exchange::Done) {
        setCommError(result == Exchange::NotRecognized ? QStringLiteral("get sensor type: command is not recognized")
                                                       : QStringLiteral("get sensor type") + exchangeText(result));
        return false;
    }
    // The reply is one hexadecimal digit, so types 6 to 15 can arrive; they are refused here and
    // the next call asks again.
    if (!calibrationOf(replyDigit(m_reply), m_calibration)) {
        setCommError(QStringLiteral("unknown sensor type"));
        return false;
    }
    // Set only once m_calibration is filled. Nothing sets it back, so the scale and offset stay
    // for the life of the driver object.
    m_typeKnown = true;
    const DeviceSetting *port = channel->getDeviceSetting();
    // readStored and writeCalibration use m_settings without a null check and rely on this having
    // run first.
    m_settings.reset(new OptexSettingsFile(port ? port->portName : QString(), settingsSuffix));
    m_settings->createIfMissing({{spanKey, 1.0}, {shiftKey, 0.0}});
    return true;
}

QByteArray DriverOptexDisp5::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!knowSensorType(channel))
        return QByteArray();
    if (command.dataType > CommunicatorCommand::BitRunType) {
        // Types past BitRunType give an empty result with no error set, so an empty array alone
        // does not show that a read failed.
        clearError();
        return QByteArray();
    }
    const QByteArray name = ExtractPrefixSymbol(command.address);
    QByteArray result;
    // The attempt's return value is not handed to runAttempts, here or in write, so a failing path
    // in readOnce or writeOnce has to set the error itself.
    runAttempts(channel, [&] { result = readOnce(channel, command.dataType, name); });
    return hasError() ? QByteArray() : result;
}

QByteArray DriverOptexDisp5::readOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type,
                                      const QByteArray &name)
{
    switch (type) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType: {
        // Only a one-character name is a setting; a longer or empty one becomes '\0', which
        // isQueryLetter refuses, so nothing is sent.
        const char letter = name.size() == 1 ? QChar::toUpper(ushort(name.at(0))) : '\0';
        int value = 0;
        const Exchange result =
            isQueryLetter(letter) ? querySetting(channel, letter, value) : Exchange::Unsupported;
        if (result != Exchange::Done) {
            fail("read ", name, result);
            return QByteArray();
        }
        return QByteArray(1, char(value));
    }
    case CommunicatorCommand::WordType:
        setAddressRefused(nameText("read ", name, ": no support word type"));
        return QByteArray();
    case CommunicatorCommand::DWordType: {
        // M_RAW and the QWord name "M" send the same query; they differ only in that this one
        // returns the 24-bit number without applying the scale. Being 24 bits wide, it stays
        // positive as an int.
        if (!beginsWith(name, "M_RAW")) {
            setAddressRefused(nameText("read ", name, ": no suppord dword type"));
            return QByteArray();
        }
        quint32 raw = 0;
        return readReading(channel, name, raw) ? intToByteArray(int(raw)) : QByteArray();
    }
    case CommunicatorCommand::QWordType: {
        // Answered from the settings file, without an exchange with the sensor.
        if (beginsWith(name, "SPAN") || beginsWith(name, "SHIFT"))
            return readStored(name);
        if (name.compare("M", Qt::CaseInsensitive) != 0) {
            setAddressRefused(nameText("read ", name, ": no suppord dword type"));
            return QByteArray();
        }
        quint32 raw = 0;
        return readReading(channel, name, raw) ? doubleBytes(distanceOf(raw, m_calibration)) : QByteArray();
    }
    default:
        setAddressRefused(nameText("read ", name, ": no support bit type"));
        return QByteArray();
    }
}

QByteArray DriverOptexDisp5::readStored(const QByteArray &name)
{
    QVariant stored;
    if (!m_settings->value(calibrationKey(name), stored)) {
        setCommError(nameText("failed to read ", name));
        return QByteArray();
    }
    return doubleBytes(stored.toDouble());
}

bool DriverOptexDisp5::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    if (!knowSensorType(channel))
        return false;
    if (command.dataType > CommunicatorCommand::BitRunType) {
        clearError();
        return false;
    }
    const QByteArray name = ExtractPrefixSymbol(command.address);
    return runAttempts(channel, [&] { writeOnce(channel, command.dataType, name, data); });
}

bool DriverOptexDisp5::writeOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type,
                                 const QByteArray &name, const QByteArray &data)
{
    switch (type) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType: {
        // The first character names the setting, whatever follows it.
        const char letter = name.isEmpty() ? '\0' : QChar::toUpper(ushort(name.at(0)));
        // The byte is taken as a number, not as a character, and empty data writes 0. The unsigned
        // cast turns 0xFF into 255, which writeSetting refuses as too high, where -1 would pass
        // its check.
        const Exchange result = writeSetting(channel, letter, data.isEmpty() ? 0 : quint8(data.at(0)));
        return result == Exchange::Done || fail("write ", name, result);
    }
    case CommunicatorCommand::WordType:
        setAddressRefused(nameText("write ", name, ": no support word type"));
        return false;
    case CommunicatorCommand::DWordType:
        setAddressRefused(nameText("write ", name, ": no support dword type"));
        return false;
    case CommunicatorCommand::QWordType:
        return writeCalibration(channel, name, data);
    default:
        setAddressRefused(nameText("write ", name, ": no support bit type"));
        return false;
    }
}

bool DriverOptexDisp5::writeCalibration(AbstractDeviceInterface *channel, const QByteArray &name,
                                        const QByteArray &data)
{
    // Sits inside the attempt, so a repeated attempt waits again before its first step.
    QThread::msleep(CalibrationPauseMs);
    const double value = doubleOf(data);
    qint32 raw = 0;
    Exchange result = Exchange::Unsupported;
    // A name that is neither span nor shift keeps Unsupported and sends nothing. The range checks
    // also run before the first step, so an out-of-range value never reaches the sensor in part.
    if (beginsWith(name, "SPAN"))
        result = spanRaw(value, raw) ? writeSteps(channel, SpanSteps, raw) : Exchange::OutOfRange;
    else if (beginsWith(name, "SHIFT"))
        result = shiftRaw(value, m_calibration.scale, raw) ? writeSteps(channel, ShiftSteps, raw) : Exchange::OutOfRange;
    if (result != Exchange::Done)
        return fail("write ", name, result);
    // Saved only after the three steps were answered, so the file does not take a value whose
    // transfer broke off. It keeps the value as written, not the raw number, and later reads
    // return it unconverted.
    if (m_settings->replace(calibrationKey(name), value))
        return true;
    setCommError(nameText("write ", name, ": failed to load config file"));
    return false;
}

Exchange DriverOptexDisp5::querySetting(AbstractDeviceInterface *channel, char letter, int &value)
{
    const Exchange result = exchange(channel, queryFrame(letter), true, true);
    // On failure `value` keeps what the caller put there, so the result has to be checked first.
    if (result == Exchange::Done)
        value = replyDigit(m_reply);
    return result;
}

bool DriverOptexDisp5::readReading(AbstractDeviceInterface *channel, const QByteArray &name, quint32 &raw)
{
    const Exchange result = exchange(channel, queryFrame(MeasureLetter), true, true);
    if (result != Exchange::Done)
        return fail("read ", name, result);
    raw = replyReading(m_reply);
    return true;
}

Exchange DriverOptexDisp5::writeSetting(AbstractDeviceInterface *channel, char letter, int value)
{
    // The highest value doubles as the test for a known letter: 'R' takes 0 to 3, so 4 is
    // OutOfRange, while 'B' gives -1 and is Unsupported.
    const int highest = highestSetting(letter);
    if (highest < 0)
        return Exchange::Unsupported;
    if (value > highest)
        return Exchange::OutOfRange;
    return exchange(channel, setFrame(letter, value), false, true);
}

Exchange DriverOptexDisp5::writeSteps(AbstractDeviceInterface *channel, const char (&letters)[3], qint32 raw)
{
    for (int step = 0; step < 3; ++step) {
        // Sends the lowest byte first: a raw span of 131068 (0x01FFFC) goes out as 0xFC with 'Q',
        // 0xFF with 'P' and 0x01 with 'O'. The unsigned cast makes a negative shift go out as the
        // low 24 bits of its two's complement. A '?' in the reply is not taken as a refusal here.
        const Exchange result = exchange(channel, stepFrame(letters[step], quint8(quint32(raw) >> (8 * step))), false,
                                         false);
        if (result != Exchange::Done)
            return result;
    }
    return Exchange::Done;
}

Exchange DriverOptexDisp5::exchange(AbstractDeviceInterface *channel, const QByteArray &frame, bool discard,
                                    bool refusalCounts)
{
    if (discard && !clearLineForRequest(channel))
        return Exchange::NoResponse;
    QByteArray request = frame;
    if (channel->write(request.data(), request.size()) != request.size())
        return Exchange::NoResponse;
    // Cleared so that a short reply cannot be completed by bytes left from the one before.
    std::memset(m_reply, 0, sizeof m_reply);
    const int received = channel->read(m_reply, ReplySize);
    // A zero or negative count from the channel passes through qMin unchanged, and checkReply
    // reports it as no response.
    return checkReply(m_reply, qMin(received, int(ReplySize)), refusalCounts);
}

bool DriverOptexDisp5::fail(const char *access, const QByteArray &name, Exchange result)
{
    setCommError(nameText(access, name) + exchangeText(result));
    return false;
}
