/*
 * Puts address texts to a driver's validation and turns a false verdict into a refusal text,
 * keeping the verdicts so that the driver is asked once per text. setDriver comes first: until it
 * takes a driver that declares address checks, rejection returns an empty string for every
 * address.
 */
#include "addressvalidation.h"

#include "driverinterface.h"

#include <QMetaClassInfo>
#include <QObject>

bool AddressValidation::checksAddresses(DriverInterface *driver)
{
    const QObject *object = driver ? driver->getThisObject() : nullptr;
    if (!object)
        return false;
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfClassInfo("DriverValidation");
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), "addresses") == 0;
}

QString AddressValidation::reasonFor(const QString &driverName, const QString &address)
{
    return QStringLiteral("the %1 driver has no address %2").arg(driverName, address);
}

void AddressValidation::setDriver(DriverInterface *driver)
{
    // These verdicts came from the former driver and would otherwise answer for the new one.
    m_taken.clear();
    m_driver = checksAddresses(driver) ? driver : nullptr;
    m_driverName = m_driver ? m_driver->name() : QString();
}

QString AddressValidation::rejection(const QString &address)
{
    if (!m_driver)
        return {};
    auto verdict = m_taken.constFind(address);
    if (verdict == m_taken.constEnd())
        verdict = m_taken.insert(address, m_driver->validation(address));
    return verdict.value() ? QString() : reasonFor(m_driverName, address);
}
