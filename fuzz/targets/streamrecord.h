#ifndef STREAMRECORD_H
#define STREAMRECORD_H

#include "kdatastream.h"

#include <QByteArray>

// Reads one `Record` from the bytes of a file the way the panel reads it
// from a compiled file.
template <typename Record>
void readStreamRecord(const QByteArray &file)
{
    KDataStream stream(file);
    Record record;
    stream >> record;
}

#endif // STREAMRECORD_H
