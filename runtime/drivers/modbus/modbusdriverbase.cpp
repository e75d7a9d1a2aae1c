/*
 * Gives the serial Modbus drivers their common answers, mostly constants. The error queries read
 * m_errors, which derived drivers share and fill while running a command.
 */
#include "modbusdriverbase.h"

#include "abstractdeviceinterface.h"
#include "devicesetting.h"
#include "driversetting.h"

ModbusDriverBase::ModbusDriverBase(QObject *parent)
    : QObject(parent)
{
}

int ModbusDriverBase::totalSize()
{
    return 0x44000;
}

bool ModbusDriverBase::initialize(AbstractDeviceInterface *channel)
{
    // Without a channel there is nothing to flush, and the start still counts as a success.
    if (channel)
        channel->configure(IOCTL_FLUSH, 0);
    return true;
}

bool ModbusDriverBase::validation(const QString &)
{
    return false;
}

QString ModbusDriverBase::vender()
{
    return QStringLiteral("Modbus");
}

QString ModbusDriverBase::getVersionNumber()
{
    return QStringLiteral("1.0.0");
}

DeviceSetting *ModbusDriverBase::getDefaultSerialDeviceSetting()
{
    // Each call creates a new object and keeps no pointer to it here; the same holds for the
    // driver setting below.
    return new DeviceSetting(DEVICE_RS232, QStringLiteral("COM2"), 9600, 8, 0, 2);
}

DriverSetting *ModbusDriverBase::getDefaultDriverSetting()
{
    return new DriverSetting(500, 3, 1, 0);
}

QString ModbusDriverBase::getStringBasedDefaultDriverSetting()
{
    return QStringLiteral("RS485,9600,EVEN,8,1");
}

int ModbusDriverBase::supportedCommunicationFlags()
{
    return DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485;
}

void ModbusDriverBase::setDebugMode(bool on)
{
    m_debug = on;
}

int ModbusDriverBase::getBlockAccessSize()
{
    return 125;
}

int ModbusDriverBase::getBitBlockAccessSize()
{
    return 2000;
}

bool ModbusDriverBase::hasError()
{
    return m_errors.hasError();
}

QString ModbusDriverBase::getLastError()
{
    return m_errors.text();
}

DriverInterface::ErrorKind ModbusDriverBase::lastErrorKind()
{
    // Without an error this also yields DeviceFailure, so the kind means something only while
    // hasError() is true.
    return m_errors.isRefusal() ? ErrorKind::AddressRefused : ErrorKind::DeviceFailure;
}

QObject *ModbusDriverBase::getThisObject()
{
    return this;
}
