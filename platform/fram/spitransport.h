#ifndef SPITRANSPORT_H
#define SPITRANSPORT_H

#include <QByteArray>

// One SPI bus device: each call is one message of one transfer that sends
// `tx`, followed, when `rxLength` is above 0, by a second transfer that
// receives that many bytes into `rx`.
class SpiTransport
{
public:
    virtual ~SpiTransport();

    // False when the driver refused the message; `rx` is then left alone.
    virtual bool transfer(const QByteArray &tx, int rxLength = 0, QByteArray *rx = nullptr) = 0;
};

#endif // SPITRANSPORT_H
