#ifndef DRIVEROPTEXDISP5_H
#define DRIVEROPTEXDISP5_H

#include "communicatorcommand.h"
#include "driverbase.h"
#include "optexcd5frames.h"
#include "optexsettingsfile.h"

#include <QByteArray>

#include <memory>

// OPTEX CD5 displacement sensors (optexcd5frames.h). An address names a
// setting letter (bytes, 0 to 15), the distance "M" (an eight-byte double,
// from the sensor type's scale and offset), the raw reading "M_RAW" (a
// double word), or the span and shift (eight-byte doubles, written in
// three byte steps and kept in the port's settings file, where reads find
// them). The sensor's type is asked once, before the first access; until
// it answers every call fails at once. Accesses are tried 1 + the node's
// retries times.
class DriverOptexDisp5 : public DriverBase
{
    Q_OBJECT

public:
    DriverOptexDisp5();
    ~DriverOptexDisp5() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    // Asks the sensor's type unless it is known; false, with the error set.
    bool knowSensorType(AbstractDeviceInterface *channel);

    QByteArray readOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type, const QByteArray &name);
    bool writeOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type, const QByteArray &name,
                   const QByteArray &data);
    QByteArray readStored(const QByteArray &name);
    bool writeCalibration(AbstractDeviceInterface *channel, const QByteArray &name, const QByteArray &data);

    OptexCd5::Exchange querySetting(AbstractDeviceInterface *channel, char letter, int &value);
    // The raw reading; false, with the error of `name` set, when none came.
    bool readReading(AbstractDeviceInterface *channel, const QByteArray &name, quint32 &raw);
    OptexCd5::Exchange writeSetting(AbstractDeviceInterface *channel, char letter, int value);
    OptexCd5::Exchange writeSteps(AbstractDeviceInterface *channel, const char (&letters)[3], qint32 raw);
    // Sends `frame` (after dropping unread input, for a query) and takes
    // the reply into m_reply.
    OptexCd5::Exchange exchange(AbstractDeviceInterface *channel, const QByteArray &frame, bool discard,
                                bool refusalCounts);

    // Sets the error of a failed exchange of `name`; false, for returning.
    bool fail(const char *access, const QByteArray &name, OptexCd5::Exchange result);

    bool m_typeKnown = false;
    OptexCd5::Calibration m_calibration{0, 0};
    std::unique_ptr<OptexSettingsFile> m_settings;
    char m_reply[OptexCd5::ReplySize];
};

#endif // DRIVEROPTEXDISP5_H
