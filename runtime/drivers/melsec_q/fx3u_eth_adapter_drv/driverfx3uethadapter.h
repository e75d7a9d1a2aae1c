#ifndef DRIVERFX3UETHADAPTER_H
#define DRIVERFX3UETHADAPTER_H

#include "driverbase.h"
#include "fx3uethadpframe.h"

#include <QByteArray>

class AbstractDeviceInterface;

// FX3U PLCs through the FX3U-ENET-ADP Ethernet adapter: A-compatible 1E
// frames in binary on TCP, port 5001 by default. Bits and bit runs travel
// in bit units, everything else in word units; counters from C200 on are
// 32 bits, two word points each. Bits are handed over packed, least
// significant bit first, words low byte first.
//
// The driver opens a closed connection before each attempt and closes it
// after a failed send, a short reply or a reply to another request; an end
// code other than 00 keeps it. A command beyond what one request carries
// (64 words, 32 counters or 255 bits read; 255 points written), and an
// address whose number does not convert ("X18"), are refused before
// anything is sent.
class DriverFX3U_ETH_ADAPTER : public DriverBase
{
    Q_OBJECT

public:
    DriverFX3U_ETH_ADAPTER();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    // One transaction each; empty or false with the error set.
    QByteArray readBits(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device, int points);
    QByteArray readWords(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device, int points);
    QByteArray read32bitsCounter(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device, int counters);
    bool writeBits(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device, const QByteArray &bits,
                   int points);
    // `data` holds whole words.
    bool writeWords(AbstractDeviceInterface *channel, const Fx3uEthAdpDevice &device, const QByteArray &data);

    // Sends the request, checks the reply head and receives `dataLength`
    // bytes of data behind it.
    bool exchange(AbstractDeviceInterface *channel, const QByteArray &request, int dataLength, QByteArray &data);
    // Receives and checks the subheader and end code answering `subheader`.
    bool recvMiniRsp(AbstractDeviceInterface *channel, Fx3uEthAdpSubheader subheader);

    // False, refused, for a data type the adapter does not carry.
    bool admitsType(const CommunicatorCommand &command);
    // The device of the command; false, refused, for a device the table
    // lacks or a number that does not convert.
    bool deviceOf(const CommunicatorCommand &command, Fx3uEthAdpDevice &device);
};

#endif // DRIVERFX3UETHADAPTER_H
