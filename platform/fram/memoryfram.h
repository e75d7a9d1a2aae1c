#ifndef MEMORYFRAM_H
#define MEMORYFRAM_H

#include "pfram.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QtEndian>

#include <cstring>

// A chip in memory for tests: it keeps every write as (address, length),
// reads and writes little-endian words, and fails on request. Installs
// itself as the FRAM while it lives.
class MemoryFram : public PFram
{
public:
    MemoryFram() : bytes(int(Size), '\0') { PFram::setInstance(this); }
    ~MemoryFram() override { PFram::setInstance(nullptr); }

    bool read(quint32 address, char *buffer, quint32 length) override
    {
        QMutexLocker locker(&mutex);
        if (failReads)
            return false;
        std::memcpy(buffer, bytes.constData() + address, length);
        return true;
    }
    bool write(quint32 address, const char *buffer, quint32 length) override
    {
        QMutexLocker locker(&mutex);
        writes.append({address, length});
        if (failWrites)
            return false;
        std::memcpy(bytes.data() + address, buffer, length);
        return true;
    }

    quint16 word(quint32 address) const { return qFromLittleEndian<quint16>(bytes.constData() + address); }
    void setWord(quint32 address, quint16 value) { qToLittleEndian<quint16>(value, bytes.data() + address); }

    QMutex mutex;
    QByteArray bytes;
    QList<QPair<quint32, quint32>> writes;
    bool failReads = false;
    bool failWrites = false;
};

#endif // MEMORYFRAM_H
