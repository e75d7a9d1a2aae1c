#ifndef DIRECTNETTRANSACTION_H
#define DIRECTNETTRANSACTION_H

#include <QByteArray>
#include <QString>

class AbstractDeviceInterface;

// One DirectNET transaction with the channel's station as the master sees
// it: the enquiry, the header block, the data block, and the ACK, NAK and
// EOT that answer and close them. A header or data block the slave does not
// acknowledge, and a read block with a bad LRC, are closed with EOT before
// the failure is reported. At most DirectNet::MaxTransactionBytes bytes.
class DirectNetTransaction
{
public:
    explicit DirectNetTransaction(AbstractDeviceInterface *channel);

    // `bytes` bytes of `dataType` from `address`; empty on failure.
    QByteArray read(char dataType, int address, int bytes);
    // `data` (not empty) to `address`.
    bool write(char dataType, int address, const QByteArray &data);

    // Why the last transaction failed.
    QString error() const { return m_error; }

private:
    bool fail(const QString &text);
    // Sends EOT, then fails with `onNak` when `answer` is NAK, else with
    // "invalid response".
    bool closeAndFail(char answer, const QString &onNak);
    bool send(const QByteArray &bytes);
    bool sendByte(char byte);
    // Exactly `count` bytes; fewer fail with `onNone` when none came, else
    // with "packet loss".
    bool receive(int count, QByteArray &bytes, const QString &onNone);

    bool enquire();
    // The one byte that answers a block; false with `onNone` when none came.
    bool receiveAnswer(char &answer, const QString &onNone);

    AbstractDeviceInterface *m_channel;
    int m_station;
    QString m_error;
};

#endif // DIRECTNETTRANSACTION_H
