#include "drivervehiclediag.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "rawrecordsource.h"

#include <QtDebug>

namespace {

const DriverIdentity vehicleDiagIdentity = {
    "VehicleDiag", "Dudezov", "1.0.0", DEVICE_TCP,
    "502",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 2},
    {3000, 3, 1, 0},
    1024, 1024, CurrentData::BlockSize,
};

const QString blockName = QStringLiteral("CurrentData");
const QString outsideBlock = QStringLiteral("CurrentData range outside the block");

bool namesBlock(const QString &address)
{
    return address.contains(blockName);
}

// The address without its "CurrentData"s as a decimal number, 0 when it is
// none. Read in 64 bits, so that a number past the range of an int lies
// beyond the block rather than at 0.
qint64 offsetOf(const QString &address)
{
    QString number = address;
    number.remove(blockName);
    return number.toLongLong();
}

} // namespace

DriverVehicleDiag::DriverVehicleDiag(std::unique_ptr<RawRecordSource> source)
    : DriverBase(vehicleDiagIdentity)
    , m_source(source ? std::move(source) : std::make_unique<EmptyRawRecordSource>())
{
}

DriverVehicleDiag::~DriverVehicleDiag() = default;

bool DriverVehicleDiag::validation(const QString &)
{
    return true;
}

QByteArray DriverVehicleDiag::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!namesBlock(command.address)) {
        refuseAddress(command.address);
        return QByteArray();
    }
    QByteArray result;
    runAttempts(channel, [&] {
        const qint64 offset = offsetOf(command.address);
        const int count = command.getDataSize();
        result = m_block.read(offset, count, *m_source);
        qDebug() << "addr:" << offset << " length:" << count;
        if (result.isEmpty()) {
            // No bytes of the range are in the block: nothing to deliver, and no retry changes that.
            setCommError(outsideBlock);
            stopAttempts();
        }
    });
    return result;
}

bool DriverVehicleDiag::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                              const QByteArray &data)
{
    if (!namesBlock(command.address)) {
        refuseAddress(command.address);
        return false;
    }
    return runAttempts(channel, [&] {
        if (!m_block.write(offsetOf(command.address), command.getDataSize(), data)) {
            setCommError(outsideBlock);
            stopAttempts();
        }
    });
}

void DriverVehicleDiag::refuseAddress(const QString &address)
{
    // Names no block: nothing is read, and no retry changes that.
    setAddressRefused(QStringLiteral("invalid address ") + address);
}
