/*
 * Keeps the lamp's levels and address in fields and sends them as one frame when a level changes.
 * A write finds its field by address text, checks type and range, stores the value and packs the
 * frame from the fields; a read answers from the same fields without using the channel. Because
 * packing sees only the fields, a new level must be stored before its frame is built and put back
 * if sending fails.
 */
#include "rgblamp.h"

#include "abstractdeviceinterface.h"
#include "checksum.h"
#include "communicatorcommand.h"
#include "drivertools.h"

#include <QtDebug>

namespace {

// The text default "RS485,9600,EVEN,8,1" as channel codes: one stop bit,
// even parity.
const DriverIdentity rgbLampIdentity = {
    "RGB LAMP", "RGB", "1.0.0", DEVICE_RS485,
    "RS485,9600,EVEN,8,1",
    {DEVICE_RS485, "COM1", 9600, 8, 0, 2},
    {500, 3, 0, 0},
    1024, 1024, 259,
};

constexpr quint8 StartMark = 0xA5;
constexpr quint8 EndMark = 0x5A;
// By frame kind: the bytes from the address up to the checksum, and the command.
constexpr int RGB_LENGTH[] = {6, 4, 3};
constexpr quint8 RGB_COMMAND[] = {0xA0, 0xB0, 0xB1};

} // namespace

RgbLamp::RgbLamp()
    : DriverBase(rgbLampIdentity)
{
}

bool RgbLamp::initialize(AbstractDeviceInterface *)
{
    return false;
}

bool RgbLamp::validation(const QString &)
{
    return true;
}

// Called first by read and write, so the error state describes the latest call only.
void RgbLamp::clearError()
{
    DriverBase::clearError(QStringLiteral("No Error"));
}

bool RgbLamp::isValidValue(int value)
{
    return value >= 0 && value <= 255;
}

// Keeps the low byte only, so 422 becomes A6.
QByteArray RgbLamp::mkBa(int value)
{
    return QByteArray(1, char(value & 0xFF));
}

QByteArray RgbLamp::kindData(int index) const
{
    switch (index) {
    case Colour:
        return mkBa(m_red) + mkBa(m_green) + mkBa(m_blue);
    case Parameter:
        return mkBa(m_parameter);
    default:
        return QByteArray();
    }
}

// The start mark is left out of the sum and the length byte is in it. Address 7 with levels 255,
// 32 and 16 gives 6 + 7 + 160 + 255 + 32 + 16 = 476, low byte DC. A change to the summed bytes
// must be made in packCommand too.
int RgbLamp::getCheckSum(int index) const
{
    const QByteArray summed = mkBa(RGB_LENGTH[index]) + mkBa(m_address) + mkBa(RGB_COMMAND[index]) + kindData(index);
    return UInt8CheckSum(reinterpret_cast<const unsigned char *>(summed.constData()), summed.size());
}

// The index is used on the tables unchecked and must be 0 to 2. The length byte counts address,
// command, data and checksum, for a colour frame 1 + 1 + 3 + 1 = 6; with both marks and the length
// byte itself the frame has 9 bytes.
QByteArray RgbLamp::packCommand(int index) const
{
    return mkBa(StartMark) + mkBa(RGB_LENGTH[index]) + mkBa(m_address) + mkBa(RGB_COMMAND[index]) + kindData(index)
           + mkBa(getCheckSum(index)) + mkBa(EndMark);
}

// The names are matched with regard to case, so "r" finds nothing.
int *RgbLamp::field(const QString &address)
{
    if (address == QLatin1String("R"))
        return &m_red;
    if (address == QLatin1String("G"))
        return &m_green;
    if (address == QLatin1String("B"))
        return &m_blue;
    if (address == QLatin1String("add"))
        return &m_address;
    return nullptr;
}

bool RgbLamp::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    clearError();
    int *target = field(command.address);
    if (!target) {
        setAddressRefused(QStringLiteral("invalid address ") + command.address);
        return false;
    }
    if (!isWordCommand(command)) {
        setAddressRefused(command.address + QStringLiteral(" takes a word only"));
        return false;
    }
    const int value = QByteArrayToWord(data);
    // The range check keeps each stored value within one byte, so mkBa cuts nothing off when the
    // frame is packed.
    if (!isValidValue(value)) {
        setAddressRefused(QStringLiteral("value %1 out of 0 to 255").arg(value));
        return false;
    }
    // A new address is only stored; the next changed level carries it out.
    if (target == &m_address) {
        m_address = value;
        return true;
    }
    if (*target == value)
        return true;
    const int before = *target;
    *target = value;
    QByteArray frame = packCommand(Colour);
    const int written = channel->write(frame.data(), frame.size());
    if (written == frame.size())
        return true;
    *target = before;
    // A negative result from the channel is reported as 0 bytes sent.
    setCommError(QStringLiteral("The colour frame did not reach the lamp (%1 of %2 bytes sent)")
                     .arg(qMax(0, written))
                     .arg(frame.size()));
    return false;
}

QByteArray RgbLamp::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    clearError();
    const int *source = field(command.address);
    if (!source) {
        setAddressRefused(QStringLiteral("invalid address ") + command.address);
        return QByteArray();
    }
    return wordToByteArray(quint16(*source));
}
