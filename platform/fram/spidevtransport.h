#ifndef SPIDEVTRANSPORT_H
#define SPIDEVTRANSPORT_H

#include "spitransport.h"

#include <QString>

// A Linux SPI device ("/dev/spidev1.0" on the panel). The bus keeps the
// mode, word size and speed its driver has; they are only read here.
class SpidevTransport : public SpiTransport
{
public:
    explicit SpidevTransport(const QString &devicePath);
    ~SpidevTransport() override;

    bool isOpen() const { return m_fd >= 0; }
    bool transfer(const QByteArray &tx, int rxLength = 0, QByteArray *rx = nullptr) override;

private:
    int m_fd = -1;
};

#endif // SPIDEVTRANSPORT_H
