/*
 * Holds the registered system tag access in an atomic pointer and answers address checks through
 * it.
 */
#include "systemtagaccess.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<SystemTagAccess> registeredAccess;
}

SystemTagAccess::~SystemTagAccess() = default;

SystemTagAccess *SystemTagAccess::instance()
{
    return registeredAccess.loadAcquire();
}

void SystemTagAccess::setInstance(SystemTagAccess *access)
{
    registeredAccess.storeRelease(access);
}

bool SystemTagAccess::isSystemTag(const QString &address)
{
    // Loaded once, so the null test and the call use the same pointer.
    const SystemTagAccess *access = instance();
    return access && access->isSystemTagAddress(address);
}
