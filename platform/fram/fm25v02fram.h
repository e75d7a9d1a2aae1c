#ifndef FM25V02FRAM_H
#define FM25V02FRAM_H

#include "pfram.h"

#include <QByteArray>
#include <QMutex>

#include <memory>

class SpiTransport;

// The FM25V02 ferroelectric RAM on an SPI bus. Reads and writes hold the
// object's lock for the whole command, write enable and disable included,
// so the transfers of different threads never interleave.
class Fm25v02Fram : public PFram
{
public:
    enum Opcode : char {
        WriteStatus = 0x01,
        Write = 0x02,
        Read = 0x03,
        WriteDisable = 0x04,
        ReadStatus = 0x05,
        WriteEnable = 0x06,
        ReadId = char(0x9F),
        Sleep = char(0xB9)
    };

    explicit Fm25v02Fram(std::unique_ptr<SpiTransport> transport);
    // Puts the chip to sleep.
    ~Fm25v02Fram() override;

    bool read(quint32 address, char *buffer, quint32 length) override;
    bool write(quint32 address, const char *buffer, quint32 length) override;

    // Status register; empty when the transfer failed.
    QByteArray readStatus();
    bool writeStatus(quint8 status);
    // The nine bytes of the device id; empty when the transfer failed.
    QByteArray readId();
    bool sleep();

private:
    bool sendByte(char byte);
    bool writeLocked(const QByteArray &frame);
    static QByteArray addressed(char opcode, quint32 address);

    std::unique_ptr<SpiTransport> m_transport;
    QMutex m_mutex;
};

#endif // FM25V02FRAM_H
