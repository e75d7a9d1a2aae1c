#ifndef SERVOTESTING_H
#define SERVOTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "drivertools.h"

#include <QByteArray>
#include <QString>

inline QByteArray intBytes(int value)
{
    return intToByteArray(value);
}

#endif // SERVOTESTING_H
