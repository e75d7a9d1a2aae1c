/*
 * Supplies the fallback answers for drivers that override only what their protocol needs:
 * placeholder names, no session commands, and an error taken as a device failure.
 */
#include "driverinterface.h"

#include "abstractdeviceinterface.h"

namespace {
const char notAssigned[] = "Not Assigned";
}

DriverInterface::~DriverInterface() = default;

QString DriverInterface::name()
{
    return QString::fromLatin1(notAssigned);
}

QString DriverInterface::vender()
{
    return QString::fromLatin1(notAssigned);
}

QString DriverInterface::getVersionNumber()
{
    return QString::fromLatin1(notAssigned);
}

QString DriverInterface::getStringBasedDefaultDriverSetting()
{
    return QStringLiteral("RS232,9600,EVEN,7,1");
}

bool DriverInterface::isSupportSessionCommand()
{
    return false;
}

void DriverInterface::setSessionCommand(QList<CommunicatorCommand>)
{
}

void DriverInterface::clearSessionCommand()
{
}

bool DriverInterface::deviceSettingChanged(const DeviceSetting *)
{
    return true;
}

bool DriverInterface::isConnected(AbstractDeviceInterface *channel)
{
    // The order matters: a null channel or one without a device counts as connected before the
    // channel's own state is asked, so null is not dereferenced.
    return !channel || channel->getDeviceType() == DEVICE_NONE || channel->isConnected();
}

DriverInterface::ErrorKind DriverInterface::lastErrorKind()
{
    return ErrorKind::DeviceFailure;
}
