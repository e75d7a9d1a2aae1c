/*
 * Follows one object at a time through its destroyed() signal.
 */
#include "safepointer.h"

SafePointer::SafePointer(QObject *parent)
    : QObject(parent)
{
}

SafePointer::~SafePointer()
{
    stopWatching();
}

void SafePointer::setPointer(QObject *p)
{
    // Dropped first, or the old object's end would clear the pointer to the new one.
    stopWatching();
    m_pointer = p;
    if (p)
        connect(p, &QObject::destroyed, this, &SafePointer::slotObjectDeleted);
}

void SafePointer::slotObjectDeleted()
{
    stopWatching();
    m_pointer = nullptr;
}

void SafePointer::stopWatching()
{
    if (m_pointer)
        disconnect(m_pointer, &QObject::destroyed, this, &SafePointer::slotObjectDeleted);
}
