#ifndef VIGORTESTING_H
#define VIGORTESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"

#include <QByteArray>
#include <QString>

inline QByteArray sumText(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += uchar(c);
    return QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// A VS reply as sent: DLE ACK, station, length, status and data escaped,
// DLE ETX, the sum of the plain bytes.
inline QByteArray vsReply(int station, unsigned char status, const QByteArray &data = QByteArray())
{
    QByteArray counted;
    counted.append(char(station)).append(char((data.size() + 1) & 0xFF)).append(char((data.size() + 1) >> 8));
    counted.append(char(status)).append(data);
    QByteArray escaped = counted;
    escaped.replace("\x10", QByteArray("\x10\x10", 2));
    return QByteArray("\x10\x06", 2) + escaped + QByteArray("\x10\x03", 2) + sumText(counted);
}

// An ASCII frame: STX, the characters, ETX and their sum.
inline QByteArray asciiFrame(const QByteArray &characters)
{
    return '\x02' + characters + '\x03' + sumText(characters + '\x03');
}

// A VS read of D2345, two words, at `station`, as sent.
inline QByteArray vsReadRequest(int station)
{
    QByteArray counted;
    counted.append(char(station)).append("\x07\x00\x20\xa0\x45\x23\x00\x02\x00", 9);
    QByteArray escaped = counted;
    escaped.replace("\x10", QByteArray("\x10\x10", 2));
    return QByteArray("\x10\x02", 2) + escaped + QByteArray("\x10\x03", 2) + sumText(counted);
}

// A VS write of one word to D100 at `station`, as sent: command 0x28,
// device 0xA0, the address 00 01 00, count 1, then the word low byte first.
inline QByteArray vsWriteD100Request(int station, quint16 value)
{
    QByteArray counted;
    counted.append(char(station)).append("\x09\x00\x28\xa0\x00\x01\x00\x01\x00", 9);
    counted.append(char(value & 0xFF)).append(char(value >> 8));
    QByteArray escaped = counted;
    escaped.replace("\x10", QByteArray("\x10\x10", 2));
    return QByteArray("\x10\x02", 2) + escaped + QByteArray("\x10\x03", 2) + sumText(counted);
}

// The data a scripted VS PLC answers to a read: byte i of a read at the
// address bytes a0 a1 a2 is a0 + a1 + i, so neighbouring reads differ.
inline QByteArray vsValues(const QByteArray &address, int bytes)
{
    QByteArray data;
    for (int i = 0; i < bytes; ++i)
        data.append(char(uchar(address.at(0)) + uchar(address.at(1)) + i));
    return data;
}

// The reply of a small VS PLC to a request as sent: reads get vsValues,
// writes status 0, all under the request's station.
inline QByteArray vsAnswer(const QByteArray &request)
{
    QByteArray plain = request.mid(2, request.size() - 6);
    plain.replace(QByteArray("\x10\x10", 2), QByteArray("\x10", 1));
    if (plain.size() < 10)
        return QByteArray();
    const int station = uchar(plain.at(0));
    const int command = uchar(plain.at(3));
    const int device = uchar(plain.at(4));
    const int count = uchar(plain.at(8)) | (uchar(plain.at(9)) << 8);
    const QByteArray address = plain.mid(5, 3);
    if (command == 0x20)
        return vsReply(station, 0, vsValues(address, count * (device == 0xAD ? 4 : 2)));
    if (command == 0x21)
        return vsReply(station, 0, vsValues(address, (count + 7) / 8));
    return vsReply(station, 0);
}

#endif // VIGORTESTING_H
