#ifndef DRIVERLUSTBUSSERVOCCDE_H
#define DRIVERLUSTBUSSERVOCCDE_H

#include "driverbase.h"
#include "lustvalues.h"

#include <QByteArray>
#include <QString>

// Lust ServoC and CDE servo drives on LustBus (lustbus.h). An address names
// a parameter type and number, TYPE:param, optionally an array index,
// TYPE:param:index; a bit address adds ".bit". The tag holds every number
// least significant byte first; FIXPT16 (unsigned, 1/20 steps on the drive)
// and INT32Q16 (signed, 2^-16 steps) reach the tag as hundredths in 4
// bytes. A type the driver does not know reads as raw hexadecimal bytes.
// Accesses are tried 1 + the node's retries times; a failure that remains
// reads "read ADDRESS> reason" or "write ADDRESS> reason". The drive's NAK
// is its answer: the command fails alone and is not tried again, the
// drive's station is sound.
class DriverLustBusServoCCDE : public DriverBase
{
    Q_OBJECT

public:
    DriverLustBusServoCCDE();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    QByteArray readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    bool writeBytes(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data);
    bool writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &bits, int count);

    // The value of a plain parameter in the tag's bytes.
    QByteArray readData(AbstractDeviceInterface *channel, const QString &type, quint16 param);
    // The values of an array parameter from `index` on filling `bytes` tag bytes.
    QByteArray readDataWithIndex(AbstractDeviceInterface *channel, const QString &type, quint16 param, quint16 index,
                                 int bytes);
    // The `bytes` tag bytes that hold a bit run, plain or from an array.
    QByteArray readSpannedBytes(AbstractDeviceInterface *channel, const QString &type, int param, int index,
                                int bytes);
    bool writeData(AbstractDeviceInterface *channel, const QString &type, quint16 param, const QByteArray &data);
    bool writeDataWithIndex(AbstractDeviceInterface *channel, const QString &type, quint16 param, quint16 index,
                            const QByteArray &data);
    // The drive's form of the tag's `data` for a value of `type`; false,
    // with the range error set, for data the drive cannot take.
    bool driveData(LustValues::Type type, const QByteArray &data, QByteArray &sent, int &values);

    // One exchange each: the request, the reply and, after a complete reply
    // of the right station, the closing EOT. False with the error set.
    bool readParam(AbstractDeviceInterface *channel, const QByteArray &request);
    bool writeParam(AbstractDeviceInterface *channel, const QByteArray &request);
    bool send(AbstractDeviceInterface *channel, const QByteArray &frame);
    // The station's whole reply frame into m_reply, read past stray bytes
    // and other stations' frames (a neighbour's late reply); false with the
    // error set where none came.
    bool receiveReply(AbstractDeviceInterface *channel);
    void sendEot(AbstractDeviceInterface *channel);
    // The drive's NAK: it refuses the parameter or element, an error
    // answer of the command alone.
    void refuse();
    // The conversions of the last read reply; false with the error set.
    bool replyValueText(QByteArray &text);
    // The reply's value text turned into `value` by `parse`.
    template <typename Value>
    bool replyValue(bool (*parse)(const QByteArray &, Value &), Value &value);

    QByteArray m_reply;
};

#endif // DRIVERLUSTBUSSERVOCCDE_H
