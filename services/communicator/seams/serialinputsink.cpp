/*
 * Holds the registered sink in an atomic pointer, so that registering and looking up need no lock.
 */
#include "serialinputsink.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<SerialInputSink> registeredSink;
}

SerialInputSink::~SerialInputSink() = default;

SerialInputSink *SerialInputSink::instance()
{
    return registeredSink.loadAcquire();
}

void SerialInputSink::setInstance(SerialInputSink *sink)
{
    registeredSink.storeRelease(sink);
}
