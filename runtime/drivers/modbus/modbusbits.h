#ifndef MODBUSBITS_H
#define MODBUSBITS_H

#include <QByteArray>
#include <QVector>

// The two layouts in which drivers are handed bit values: packed (bit k in
// bit k mod 8 of byte k/8) and one byte per bit (0 off, anything else on).
namespace ModbusBits {

QVector<bool> unpack(const QByteArray &packed, int count);
QVector<bool> fromBytes(const QByteArray &bytes);
QByteArray pack(const QVector<bool> &bits);

} // namespace ModbusBits

#endif // MODBUSBITS_H
