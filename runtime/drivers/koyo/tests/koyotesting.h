#ifndef KOYOTESTING_H
#define KOYOTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QLatin1String>

#include <initializer_list>

// Bytes written out one by one.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out += char(v);
    return out;
}

#endif // KOYOTESTING_H
