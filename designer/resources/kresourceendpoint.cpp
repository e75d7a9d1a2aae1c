/*
 * Holds one port and one set of waits for the whole process, filled from the environment on first
 * use and changed by the setters after that. One mutex guards each access, and values are copied
 * in and out under it.
 */
#include "kresourceendpoint.h"

#include <QMutex>
#include <QtGlobal>

#include <climits>

namespace {

// A whole number from 1 to `maximum` from the environment, else the default.
int fromEnvironment(const char *name, int defaultValue, int maximum = INT_MAX)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // A port of "70000", "0" or "abc" gives the default 37842.
    return ok && value > 0 && value <= maximum ? value : defaultValue;
}

struct Endpoint
{
    quint16 port;
    KResourceEndpoint::Waits waits;
};

QMutex endpointLock;

Endpoint &endpoint()
{
    // Built once, so later changes to the environment have no effect. Callers must hold
    // endpointLock while they use the reference.
    static Endpoint value{
        quint16(fromEnvironment("HMI_RESOURCE_PORT", KResourceEndpoint::DefaultPort, 65535)),
        {fromEnvironment("HMI_RESOURCE_CONNECT_TRIES", KResourceEndpoint::DefaultConnectTries),
         fromEnvironment("HMI_RESOURCE_CONNECT_WAIT_MS", KResourceEndpoint::DefaultConnectWaitMs),
         fromEnvironment("HMI_RESOURCE_REPLY_WAIT_MS", KResourceEndpoint::DefaultReplyWaitMs)}};
    return value;
}

} // namespace

quint16 KResourceEndpoint::port()
{
    QMutexLocker lock(&endpointLock);
    return endpoint().port;
}

void KResourceEndpoint::setPort(quint16 port)
{
    QMutexLocker lock(&endpointLock);
    endpoint().port = port;
}

KResourceEndpoint::Waits KResourceEndpoint::waits()
{
    QMutexLocker lock(&endpointLock);
    return endpoint().waits;
}

void KResourceEndpoint::setWaits(const Waits &waits)
{
    QMutexLocker lock(&endpointLock);
    endpoint().waits = waits;
}
