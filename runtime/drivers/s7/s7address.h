#ifndef S7ADDRESS_H
#define S7ADDRESS_H

#include <QByteArray>
#include <QRegExp>
#include <QString>

// The address texts of the S7-300/400 drivers, without regard to case:
// data blocks (DB10.DBW4, DB3.DBX7 a byte; DBW4, VB0 and V3.0 for DB 10),
// inputs, outputs and flags (IB0, QW2, MD4, M10.3), timers with their time
// base (T10ms, T100ms, T1s, T10s followed by the number) and counters (C3).
// The area text each form gives is the key of the area table (s7areatable.h).
//
// The patterns keep their match state between searches, so one set serves
// one thread: a driver that parses in two threads holds two.
class S7AddressForms
{
public:
    S7AddressForms();

    // A byte range; `sizeLetter` is B, W or D (a DBX without bit is B).
    bool parseAddress(const QString &address, QByteArray &area, char &sizeLetter, int &dbNumber, int &start);
    bool parseBitAddress(const QString &address, QByteArray &area, int &dbNumber, int &byte, int &bit);
    // `timeBase` gets the S7 code of the time base: 0 10 ms, 1 100 ms, 2 1 s, 3 10 s.
    bool parseTmrAddress(const QString &address, QByteArray &area, int &number, unsigned char *timeBase = nullptr);
    bool parseCntAddress(const QString &address, QByteArray &area, int &number);

private:
    QRegExp m_bitOfIqm;
    QRegExp m_bitOfDbxOrV;
    QRegExp m_bitOfNumberedDb;
    QRegExp m_bytesOfIqm;
    QRegExp m_bytesOfDbOrV;
    QRegExp m_bytesOfNumberedDb;
    QRegExp m_counter;
    QRegExp m_timer;
};

#endif // S7ADDRESS_H
