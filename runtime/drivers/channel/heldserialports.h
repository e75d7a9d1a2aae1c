#ifndef HELDSERIALPORTS_H
#define HELDSERIALPORTS_H

#include <QStringList>

// The serial device files this process holds open for its links and its
// input devices (a barcode reader), so that a macro is not lent a port
// something else reads. A path held twice is released twice. Any thread.
namespace HeldSerialPorts {

void hold(const QString &path);
void release(const QString &path);
QStringList paths();

} // namespace HeldSerialPorts

#endif // HELDSERIALPORTS_H
