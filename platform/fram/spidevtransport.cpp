/*
 * Runs SPI messages through a Linux spidev device, each as a single ioctl. The constructor opens
 * the device and asks the driver for its settings. If the device cannot be opened the descriptor
 * stays negative, and transfer() then refuses every message.
 */
#include "spidevtransport.h"

#include <QDebug>

#include <fcntl.h>
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

SpidevTransport::SpidevTransport(const QString &devicePath)
{
    m_fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        qWarning("Can't open SPI device ,load parameter by default!");
        return;
    }
    // The mode read from the driver is written back as it was; when it cannot be read, mode 0 is
    // written.
    quint8 mode = 0;
    if (::ioctl(m_fd, SPI_IOC_RD_MODE, &mode) < 0) {
        qWarning("can't get spi mode");
        mode = 0;
    }
    if (::ioctl(m_fd, SPI_IOC_WR_MODE, &mode) < 0)
        qWarning("can't set spi mode");
    quint8 bits = 8;
    if (::ioctl(m_fd, SPI_IOC_RD_BITS_PER_WORD, &bits) < 0)
        qWarning("can't get bits per word");
    // Shown in the log line if the driver gives no speed; it is not set on the device.
    quint32 speed = 20000000;
    if (::ioctl(m_fd, SPI_IOC_RD_MAX_SPEED_HZ, &speed) < 0)
        qWarning("can't get max speed hz");
    qDebug("============================================================> Fram speed: %d Hz (%d KHz)\n", int(speed),
           int(speed / 1000));
}

SpidevTransport::~SpidevTransport()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SpidevTransport::transfer(const QByteArray &tx, int rxLength, QByteArray *rx)
{
    if (m_fd < 0)
        return false;
    QByteArray received(qMax(rxLength, 0), '\0');
    spi_ioc_transfer xfer[2];
    // Fields not filled below have to be zero: spidev then uses the device's own speed and word
    // size and keeps the chip selected between command and answer.
    std::memset(xfer, 0, sizeof xfer);
    xfer[0].tx_buf = reinterpret_cast<quintptr>(tx.constData());
    xfer[0].len = quint32(tx.size());
    int count = 1;
    if (rxLength > 0) {
        xfer[1].rx_buf = reinterpret_cast<quintptr>(received.data());
        xfer[1].len = quint32(rxLength);
        count = 2;
    }
    if (::ioctl(m_fd, SPI_IOC_MESSAGE(count), xfer) < 0)
        return false;
    if (rx)
        *rx = received;
    return true;
}
