/*
 * Builds error texts and turns doubles into eight raw bytes and back by copying their memory.
 */
#include "optexvalues.h"

#include <cstring>

namespace Optex {

QString nameText(const char *before, const QByteArray &name, const char *after)
{
    return QLatin1String(before) + QString::fromLatin1(name) + QLatin1String(after);
}

QByteArray doubleBytes(double value)
{
    QByteArray bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

double doubleOf(const QByteArray &data)
{
    // Cut or padded to exactly eight bytes, so the memcpy never reads past the data.
    const QByteArray bytes = data.left(sizeof(double)).leftJustified(sizeof(double), '\0');
    double value = 0;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

} // namespace Optex
