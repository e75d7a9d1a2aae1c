#ifndef DRIVERYAMATAKENX_H
#define DRIVERYAMATAKENX_H

#include "cplline.h"
#include "driverbase.h"

#include <QByteArray>
#include <QElapsedTimer>

#include "communicatorcommand.h"

// Yamatake NX-D15/25 controllers on a serial line, in the hexadecimal word
// frames of CPL (RD, WD; cplframes.h). A word address is a decimal word
// number (characters before it are skipped); a bit address is "R" or "r",
// the decimal word number, a point and the bit in hexadecimal (R100.A).
// Bytes, double words and texts are served in the words that hold them;
// bits by reading their words and, for writes, writing them back changed.
//
// Every access is tried 1 + the station's retries times, each attempt at
// least 10 ms after the last, and no frame goes out sooner than 10 ms after
// the previous reply. Runs longer than one frame carries (28 words
// read, 27 written) go out in several frames. Eight-byte values and other
// types fail at once, without an error.
class DriverYamatakeNx : public DriverBase
{
    Q_OBJECT

public:
    static constexpr int MinimumDelayMs = 10;
    static constexpr int ResponseBufferSize = 125;
    static constexpr int CommandBufferSize = 129;
    static constexpr int ReadWordsPerFrame = 28;
    static constexpr int WriteWordsPerFrame = 27;

    DriverYamatakeNx();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // The word and bit of a bit address; false when `text` is none.
    static bool parseBitAddress(const QString &text, quint16 &word, quint8 &bit);

private:
    QByteArray readOnce(const CommunicatorCommand &command);
    bool writeOnce(const CommunicatorCommand &command, const QByteArray &data);
    // The word number of a word address; false, with the error set, when
    // the run of `count` words from it leaves the controller's 16-bit range.
    bool wordAddress(const CommunicatorCommand &command, int count, quint16 &address);

    QByteArray readWords(quint16 address, int count);
    bool writeWords(quint16 address, const QByteArray &words);
    QByteArray readBits(quint16 word, quint8 bit, int count);
    bool writeBits(quint16 word, quint8 bit, const QByteArray &bits, int count);

    // Sends `command` and receives a whole reply of the station, with the
    // right checksum and end code 0; false, with the error set, otherwise:
    // an end code that names the access refuses it alone.
    bool exchange(const QByteArray &command);
    void setStationError(const QString &what);
    // `what` led by the station: "PLC#1 no response".
    QString stationText(const QString &what) const;
    // Waits until the controller had its pause after the last exchange.
    void pace();

    AbstractDeviceInterface *m_channel = nullptr;
    CplLine m_line{ResponseBufferSize};
    QElapsedTimer m_sinceLastExchange;
};

#endif // DRIVERYAMATAKENX_H
