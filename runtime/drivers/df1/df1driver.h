#ifndef DF1DRIVER_H
#define DF1DRIVER_H

#include "driverbase.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

class AbstractDeviceInterface;

// What every DF1 full-duplex driver carries: the transaction number and the
// exchange of one request frame with its reply on the serial channel
// (acknowledgements, DLE ENQ, the reply's header, status, data and CRC),
// with the link layer's error texts. A plug-in adds the commands it sends
// for an address.
//
// `address` is the address text of the command being served; it only goes
// into error texts.
class Df1Driver : public DriverBase
{
    Q_OBJECT

public:
    // Room for the answer to the largest block with every data byte
    // doubled: acknowledgement, DLE STX, header, data, DLE ETX and CRC.
    static const int receiveBufferSize;

    explicit Df1Driver(const DriverIdentity &identity, QObject *parent = nullptr);

    // Sends `frame` (made with getNextTNS()) and takes the reply of
    // `dataLength` bytes; empty on failure, with the error set.
    QByteArray exchangeRead(AbstractDeviceInterface *channel, const QByteArray &frame, const QString &address,
                            int dataLength);
    // Sends `frame` and takes the reply without data.
    bool exchangeWrite(AbstractDeviceInterface *channel, const QByteArray &frame, const QString &address);

    // The panel's node number, SRC of every request.
    unsigned char getSourceAddr(AbstractDeviceInterface *channel);
    // The controller's node number, DST of every request.
    static unsigned char destinationAddr(AbstractDeviceInterface *channel);
    unsigned short getTNS() const { return m_tns; }
    // 1, 2 ... 65535, 1 ...: never 0.
    unsigned short getNextTNS();

    // The steps of one exchange, on the receive buffer (offset 0 the answer
    // to the request, 2 the reply's DLE STX, 4 its header, 10 its data).
    bool readDleAck(AbstractDeviceInterface *channel, unsigned char *buf, const QString &address);
    bool readDleStx(AbstractDeviceInterface *channel, unsigned char *buf);
    int readMinReadRsp(AbstractDeviceInterface *channel, unsigned char *buf, int space, int need);
    bool checkMinReadRsp(AbstractDeviceInterface *channel, QByteArray &buffer, int count);
    bool checkSts(AbstractDeviceInterface *channel, const QString &address, QByteArray &buffer, int pos);
    int readExtStsDleEtxCrc(AbstractDeviceInterface *channel, unsigned char *buf);
    // The bytes received when the data and trailer are complete; fewer
    // than `total` when they are not.
    int readDataDleEtxCrc(AbstractDeviceInterface *channel, unsigned char *buf, int space, unsigned char dataLength,
                          int total);
    bool checkDataDleEtxCrc(const QString &address, QByteArray &buffer, int expected, int received);
    bool checkWriteRsp(const QString &address, QByteArray &buffer, int length);

    const QByteArray &receiveBuffer() const { return m_buffer; }

private:
    bool exchange(AbstractDeviceInterface *channel, const QByteArray &frame, const QString &address,
                  int dataLength);
    unsigned char *at(int offset);
    // Reads a two-byte link symbol; false with "PLC no response" or
    // "packet loss" when fewer came.
    bool readSymbol(AbstractDeviceInterface *channel, unsigned char *buf);
    // After the controller's DLE ENQ: answers DLE ACK and reads up to three
    // times for one of the `awaited` symbols; its control byte when the
    // first or second read brought it, else 0.
    unsigned char answerEnquiry(AbstractDeviceInterface *channel, unsigned char *buf,
                                std::initializer_list<unsigned char> awaited);
    // Fails with `text` and silences a controller that goes on sending.
    bool failAndStop(AbstractDeviceInterface *channel, const QString &text);
    // Takes out the byte at `offset`, keeping the buffer's size.
    void removeAt(QByteArray &buffer, int offset);
    // Folds the pairs of [from, to), keeping the buffer's size; the bytes
    // left of the range, or -1 at an undoubled DLE.
    int foldAt(QByteArray &buffer, int from, int to);
    // True when the CRC over `count` bytes from the reply's DST holds.
    static bool crcHolds(const QByteArray &buffer, int count);
    static void sendAck(AbstractDeviceInterface *channel);

    unsigned short m_tns = 0;
    QByteArray m_buffer;
};

#endif // DF1DRIVER_H
