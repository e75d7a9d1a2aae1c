/*
 * Tells a driver's own refusal from a failure that may involve the device. setDriver() settles
 * whether the driver talks on the link's channel; refusedUnsent() then compares the channel's use
 * count with the one noted before the call. Without a driver, no failure counts as unsent.
 */
#include "unsentrefusal.h"

#include "driverchanneluser.h"
#include "interface.h"

#include <QMetaClassInfo>
#include <QObject>

namespace {

// A driver without this class info is taken to use the link's channel.
bool namesOwnTransport(const QObject *driver)
{
    const QMetaObject *meta = driver->metaObject();
    const int index = meta->indexOfClassInfo("DriverTransport");
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), "own") == 0;
}

} // namespace

void UnsentRefusal::setDriver(QObject *driver)
{
    m_driverTalksOnChannel =
        driver && !qobject_cast<DriverChannelUser *>(driver) && !namesOwnTransport(driver);
}

bool UnsentRefusal::refusedUnsent(quint64 usesBefore, Interface &channel, bool deviceless) const
{
    // Any change of the count means the channel was used.
    if (!m_driverTalksOnChannel || channel.useCount() != usesBefore)
        return false;
    if (deviceless)
        return true;
    // A socket opens on its first use: one the driver did not try to open
    // yet tells nothing about the device.
    const device_type type = channel.getDeviceType();
    return type == DEVICE_TCP || type == DEVICE_UDP || channel.isConnected();
}

QString UnsentRefusal::refusalReason(const QString &driverText)
{
    return driverText.isEmpty() ? QStringLiteral("refused by the driver, not sent") : driverText;
}

QString UnsentRefusal::failureReason(const QString &driverText)
{
    return driverText.isEmpty() ? QStringLiteral("failed, the driver gave no reason") : driverText;
}
