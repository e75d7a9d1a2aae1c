#ifndef DRIVERAGILENTGAUGE_H
#define DRIVERAGILENTGAUGE_H

#include "driverbase.h"
#include "xgs600image.h"

#include <QByteArray>

// Agilent XGS-600 gauge controllers on a serial line, read only. An address
// is an area letter and a register number: D0-D63 the pressures as doubles,
// F0-F63 as floats, B0 the unit code, T0-T646 the unit name and the
// pressures as texts (xgs600image.h). A read polls each group of registers
// its range touches once and answers from the refreshed image; "OFF" and
// every other text that is no number reads NaN.
class DriverAgilentGauge : public DriverBase
{
    Q_OBJECT

public:
    DriverAgilentGauge();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    QByteArray readArea(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    // Polls the group of registers that holds `index`; its end in `next`.
    bool refreshGroup(AbstractDeviceInterface *channel, Xgs600Image::Area area, int index, int &next);
    // Sends the command `code` and gives the answer's data; false with the
    // error set.
    bool poll(AbstractDeviceInterface *channel, int code, QByteArray &data);

    Xgs600Image m_image;
};

#endif // DRIVERAGILENTGAUGE_H
