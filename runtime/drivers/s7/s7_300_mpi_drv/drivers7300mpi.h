#ifndef DRIVERS7300MPI_H
#define DRIVERS7300MPI_H

#include "driverbase.h"
#include "mpiimage.h"
#include "s7address.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class CommunicatorCommand;
class MpiAdapterPort;

// S7-300 PLCs on the MPI bus through the panel's MPI adapter; the device
// channel of the link is not used. The addresses are those of the S7
// Ethernet driver (S7AddressForms).
//
// When link control starts a session, the link's commands become read
// blocks (one per start of an area or data block, the longest length kept)
// handed to the adapter in one session message; the adapter polls them and
// keeps their data in its memory, from which a read takes its bytes, 1 ms
// after 1 ms up to 500 times until the adapter runs the session and the
// block is current. A write is one or more write frames handed to the
// adapter; the PLC's answer is not seen.
class DriverS7_300_MPI : public DriverBase
{
    Q_OBJECT
    // Its exchanges go through the adapter, not the link's channel.
    Q_CLASSINFO("DriverTransport", "own")

public:
    // On the adapter of this process (MpiAdapterPort::create()).
    DriverS7_300_MPI();
    // On `port`; none: every access answers "no support for online simulation".
    explicit DriverS7_300_MPI(std::unique_ptr<MpiAdapterPort> port);
    ~DriverS7_300_MPI() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool isSupportSessionCommand() override;
    void setSessionCommand(QList<CommunicatorCommand> commands) override;
    void clearSessionCommand() override;

    static constexpr int AttemptLimit = 500;
    // Data bytes of one write frame: whole words, double words, timers and
    // counters within the adapter's 64-byte message.
    static constexpr int BytesPerWriteFrame = 16;

    unsigned short sessionIdentifier() const;
    QByteArray headerImage() const;

    // The blocks of `commands`, as the session hands them to the adapter.
    static ReadingCommandsMap setSessionCmdPhase1(const QList<CommunicatorCommand> &commands);
    // The session message of `map` under a new identifier; the header image
    // becomes the session's. Empty (and no image) when the map holds no block
    // or more than the adapter memory takes.
    QByteArray setSessionCmdPhase2(const ReadingCommandsMap &map);

private:
    // Opens the adapter when it is closed and hands a reopened one the
    // session again; false when it is not there.
    bool adapterReady();
    QByteArray readBytes(const QString &address, int bytes);
    QByteArray readBits(const QString &address, int bits);
    bool writeBytes(const QString &address, const QByteArray &data);
    bool writeBits(const QString &address, const QByteArray &data, int bits);
    // The write frames of `data` at `start`, one per BytesPerWriteFrame.
    bool writeBytesToMpad(const QString &address, unsigned char area, int start, int db, const QByteArray &data,
                          unsigned char transportSize);
    bool sendWriteMessage(const QString &address, const QByteArray &frame, unsigned short dataHeader);
    // Fills `data` (sized by the caller) from the adapter memory; false with the error set.
    bool readBytesFromMpad(unsigned char area, unsigned short db, unsigned short start, QByteArray &data);
    // The data-header offset a write message carries (0 when none is found).
    unsigned short findSdhOffset2(unsigned char area, unsigned short db, unsigned short start);
    // Whether the adapter runs the session of the driver's image: the image
    // lock held.
    bool runsSession(const QByteArray &identifier) const;
    // The identifier the adapter runs; false with the error set.
    bool adapterIdentifier(QByteArray &identifier);
    // Sets the error; false, for returning.
    bool fail(const QString &text);
    // One wait of a block read, on the clock tests step.
    void sleepAttempt();

    std::unique_ptr<MpiAdapterPort> m_port;
    S7AddressForms m_addresses;
    mutable QMutex m_identifierLock;
    unsigned short m_identifier = 0;
    mutable QMutex m_imageLock;
    QByteArray m_image;
    // The last session message, and the open of the adapter that took it:
    // both under the image lock.
    QByteArray m_sessionMessage;
    int m_sessionOpenCount = -1;
};

#endif // DRIVERS7300MPI_H
