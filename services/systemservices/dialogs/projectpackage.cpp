/*
 * Tests the header fields first and then sums the data in pieces of 64 KiB, so a large package is
 * not held in memory whole.
 */
#include "projectpackage.h"

#include <QFile>
#include <QObject>
#include <QtEndian>

namespace ProjectPackage {

QString problem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QObject::tr("The package cannot be read.");
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize)
        return QObject::tr("The file is no project package.");
    const auto field = [&header](int offset) { return qFromLittleEndian<qint32>(header.constData() + offset); };
    if (field(0) != 0)
        return QObject::tr("The file is no project package.");
    if (qint64(field(12)) != file.size() - HeaderSize)
        return QObject::tr("The package is damaged.");
    quint32 sum = 0;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        // The sum wraps at 2^32 by unsigned arithmetic. The cast matters where char is signed:
        // byte 0xfe must add 254, not subtract 2.
        for (const char byte : chunk)
            sum += quint8(byte);
    }
    if (sum != qFromLittleEndian<quint32>(header.constData() + 16))
        return QObject::tr("The package is damaged.");
    return QString();
}

} // namespace ProjectPackage
