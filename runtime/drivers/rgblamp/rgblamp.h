#ifndef RGBLAMP_H
#define RGBLAMP_H

#include "driverbase.h"

#include <QByteArray>

class CommunicatorCommand;

// An RGB lamp controller on an RS-485 line. The controller only listens:
// the driver keeps the wanted levels "R", "G" and "B" (0-255) and the
// controller's address "add", sends one colour frame whenever a level
// changes, and answers reads from its fields. A frame the channel does not
// take whole fails the write and leaves the level as it was, so that the
// same level written again is sent again.
class RgbLamp : public DriverBase
{
    Q_OBJECT

public:
    // The frame kinds the controller knows; the driver sends only Colour.
    enum FrameKind { Colour = 0, Parameter = 1, Query = 2 };

    RgbLamp();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // Nothing is prepared: the controller only listens.
    bool initialize(AbstractDeviceInterface *channel) override;
    bool validation(const QString &text) override;

    void clearError();
    static bool isValidValue(int value);
    // The low byte of length, address, command and the kind's data.
    int getCheckSum(int index) const;
    static QByteArray mkBa(int value);
    // The frame of kind `index` from the fields: A5, length, address,
    // command, data, checksum, 5A.
    QByteArray packCommand(int index) const;

private:
    // The field of "R", "G", "B" or "add"; null for another address.
    int *field(const QString &address);
    QByteArray kindData(int index) const;

    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_address = 0;
    int m_parameter = 0;
};

#endif // RGBLAMP_H
