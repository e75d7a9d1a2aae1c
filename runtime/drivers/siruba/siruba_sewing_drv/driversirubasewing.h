#ifndef DRIVERSIRUBASEWING_H
#define DRIVERSIRUBASEWING_H

#include "driverbase.h"
#include "driverchanneluser.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class SerialListener;

// Raw fixed-length blocks with a Siruba sewing-machine controller on an
// RS-232 line. The project sets the length of the block it sends and of
// the block it expects, fills the write buffer through tags and triggers
// the send; the controller's blocks land in the read buffer. The listener
// receives and acknowledges them.
//
// A buffer's size is the length last set for it: a write that does not fit
// is refused rather than lengthening the buffer.
class DriverSirubaSewing : public DriverBase, public DriverChannelUser
{
    Q_OBJECT
    Q_INTERFACES(DriverChannelUser)

public:
    DriverSirubaSewing();
    ~DriverSirubaSewing() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;
    void releaseChannel(AbstractDeviceInterface *channel) override;

    // The listener's thread hands over each block it accepted.
    void updateReadBufer(const QByteArray &block);

private:
    // Where a writeBuffer or readBuffer address points: a byte, and for a
    // bit address also the bit in it (-1 for none).
    struct BufferPlace
    {
        int offset = 0;
        int bit = -1;
    };

    void listen(AbstractDeviceInterface *channel);
    QByteArray readBufferBytes(const QByteArray &buffer, const BufferPlace &place, const CommunicatorCommand &command,
                               const char *overRange);
    bool writeBufferBytes(QByteArray &buffer, const BufferPlace &place, const CommunicatorCommand &command,
                          const QByteArray &data, const char *overRange);
    bool sendWriteBuffer(AbstractDeviceInterface *channel);
    static BufferPlace placeOf(const QString &text, const char *keyword);

    quint8 m_writeBufLength = 6;
    quint8 m_readBufLength = 6;
    QByteArray m_writeBuffer;
    quint8 m_sendState = 0;
    // Guards the read buffer, which the listener replaces.
    QMutex m_mutex;
    QByteArray m_readBuffer;
    std::unique_ptr<SerialListener> m_listener;
};

#endif // DRIVERSIRUBASEWING_H
