#ifndef DRIVERS5PGPORT_H
#define DRIVERS5PGPORT_H

#include "driverbase.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>

struct _daveConnection;
struct _daveInterface;

// S5 controllers through their programming port, AS511 on a serial line.
// Data-block words and double words (DB10.DBW4, DB10.DBD0) and their bits
// (DB10.DBX4.15), inputs, outputs and flags in bytes, words and double
// words (IB5, QW6, FD2) and bits (I2.3), timers and counters as their raw
// S5 words (T12, C3), and timer values with a time base (T100ms5).
//
// The S5 memory is organised in 16-bit words, big-endian: a data word is
// one, and so is every input, output and flag byte, its value in the
// word's second byte. Values go to and come from the runtime little-endian.
//
// The driver connects once, before its first access; a failed access is
// tried 1 + the station's retries times. When the attempts of an access
// fail on the line, the next access connects again, so that a restarted
// or reprogrammed S5 is asked where its areas and blocks lie now.
class DriverS5_PG_Port : public DriverBase
{
    Q_OBJECT

public:
    DriverS5_PG_Port();
    ~DriverS5_PG_Port() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    bool connectPLC(AbstractDeviceInterface *channel);
    // Runs the attempts of one access; after they failed on the line the
    // connection is dropped.
    bool runAccess(AbstractDeviceInterface *channel, const std::function<void()> &attempt);

    QByteArray readBytes(const QString &address, int count);
    QByteArray readBits(const QString &address, int bitCount);
    bool writeBytes(const QString &address, const QByteArray &data);
    bool writeBits(const QString &address, const QByteArray &data, int bitCount);

    QByteArray readDataBlock(char letter, int block, int number, int count);
    QByteArray readQIFBytes(const QByteArray &prefix, int byteAddress, int count);
    // Reads `count` input, output or flag bytes, a word each, into the
    // receive buffer; a library error number, or 0.
    int valueWordsRead(int area, int byteAddress, int count);
    QByteArray readTimerCounters(const QString &address, int words);
    QByteArray readUnitTimers(const QString &address, int words);
    bool writeDataBlock(char letter, int block, int number, const QByteArray &data);
    bool writeQIFBytes(const QString &address, const QByteArray &data);
    bool writeTimerCounters(const QString &address, const QByteArray &data);
    bool writeUnitTimers(const QString &address, const QByteArray &data);
    bool writeDBXbits(int block, int word, const QByteArray &bits, int bitCount, int bit);
    bool writeQIFBits(const QByteArray &prefix, int byteAddress, const QByteArray &bits, int bitCount, int bit);

    // The address forms; a block number past 255 does not parse.
    bool parseDataBlockAddress(const QString &address, int &block, char &letter, int &number) const;
    bool parseDBnDBXbit(const QString &address, int &block, int &word, int &bit) const;
    bool parseQIFBitAddress(const QString &address, QByteArray &prefix, int &byte, int &bit) const;
    bool findArea(const QByteArray &prefix, int &area) const;

    // Takes a failure of the library: the error text, and whether the
    // line failed (anything but a refusal before sending).
    void libraryError(const QString &text, int result);
    // libraryError with the text `access`, the address and the library's
    // reason ("read T5: timeout"); false.
    bool accessFailed(const char *access, const QString &address, int result);
    bool invalidAddress(const QString &address);

    _daveInterface *m_interface = nullptr;
    _daveConnection *m_connection = nullptr;
    bool m_connected = false;
    bool m_lineFailed = false;
    const QRegExp m_dataBlockPattern;
    const QRegExp m_qifBitPattern;
    const QRegExp m_dataBlockBitPattern;
};

// The conversions between S5 memory and runtime values; `letter` is the
// size letter of the address, B, W or D.
int S5GetDataLength(char letter, int count);
void S5PlcDataToHmiData(char letter, QByteArray &data);
QByteArray S5HmiDataToPlcData(char letter, const QByteArray &data);
// Every value byte as the S5 word 00 vv, the words in S5 byte order.
QByteArray S5GetSafeQFIArray(char letter, const QByteArray &data);
// The time-base code of the unit-timer prefix the address begins with.
bool S5UnitTimerGetUnitMask(const QString &address, unsigned char &code);
// The timer number of a unit-timer address: the number after its first "s".
int S5GetUnitTimerAddress(const QString &address);

#endif // DRIVERS5PGPORT_H
