/*
 * Holds the read path and the command checks common to both transports. read() has plannedArea()
 * check the command, then hands runExchanges() a function that calls the transport's readBits() or
 * readWords(). The free functions convert between a command's own units and the whole words a PLC
 * transfers.
 */
#include "hitachidriver.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"

HitachiDriver::HitachiDriver(const DriverIdentity &identity)
    : DriverBase(identity)
{
}

bool HitachiDriver::validation(const QString &)
{
    return true;
}

QByteArray HitachiDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    clearError();
    const HitachiArea area = plannedArea(command);
    if (!area.isValid())
        return QByteArray();
    const bool bits = isBitUnitCommand(command);
    QByteArray values;
    // The function may run once per attempt. It assigns `values` instead of appending, so a retry
    // replaces what a failed attempt left.
    const bool done = runExchanges(channel, [&] {
        values = bits ? readBits(channel, area, command.length) : readWords(channel, area, hitachiWordsOf(command));
    });
    if (!done)
        return QByteArray();
    return bits ? values : ToSafeData(command, values);
}

HitachiArea HitachiDriver::plannedArea(const CommunicatorCommand &command)
{
    const bool bits = isBitUnitCommand(command);
    if (!bits && !isWordUnitCommand(command))
        return HitachiArea();
    // Only bit addresses lose their full stops: X1.0 is read as X10, while a "." in a word address
    // stays in the field and makes it invalid.
    const HitachiArea area =
        bits ? hitachiArea(withoutFullStops(command.address)) : hitachiWordArea(command.address);
    if (!area.isValid()) {
        setCommError(QStringLiteral("invalid address %1").arg(command.address));
        return HitachiArea();
    }
    // The limit is in the command's own units, so 1024 double words pass and become 2048 words for
    // the transport.
    if (command.length < 1 || command.length > MaxLength) {
        setCommError(QStringLiteral("length %1 out of range 1 to %2").arg(command.length).arg(MaxLength));
        return HitachiArea();
    }
    return area;
}

void HitachiDriver::failRefusedRequest(int code)
{
    setAddressRefused(code == Hitachi::AddressRefusal
                          ? QStringLiteral("PLC refused the address (error %1)").arg(code)
                          : QStringLiteral("PLC refused the request (error %1)").arg(code));
}

QString withoutFullStops(const QString &address)
{
    return QString(address).remove(QLatin1Char('.'));
}

int hitachiWordsOf(const CommunicatorCommand &command)
{
    // Rounds up to whole words: 5 bytes take 3.
    return (GetSafeDataLen(command) + 1) / 2;
}

QByteArray hitachiWriteWords(const CommunicatorCommand &command, const QByteArray &data)
{
    return To16bitsData(ToSafeData(command, data));
}
