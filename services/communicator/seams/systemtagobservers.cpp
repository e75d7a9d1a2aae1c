/*
 * Publishes the registered system tag observers through an atomic pointer, which setInstance()
 * replaces without deleting the old object.
 */
#include "systemtagobservers.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<SystemTagObservers> registeredObservers;
}

SystemTagObservers::~SystemTagObservers() = default;

SystemTagObservers *SystemTagObservers::instance()
{
    return registeredObservers.loadAcquire();
}

void SystemTagObservers::setInstance(SystemTagObservers *observers)
{
    registeredObservers.storeRelease(observers);
}
