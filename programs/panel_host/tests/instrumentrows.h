#ifndef INSTRUMENTROWS_H
#define INSTRUMENTROWS_H

// The instruments' and drives' rows of the lone-failure table: families
// whose device refuses without a code, each with the bytes of one
// address's read and of its first good word's.
#include "refusingfamilies.h"

#include <QList>

// The TECO servo's W80 (R5, parameter 50), the SmartMotor's aw[50] and the
// MC700's PV50 (poll of parameter 0050), beside four good words.
QList<UnusedCode> instrumentRows();

#endif // INSTRUMENTROWS_H
