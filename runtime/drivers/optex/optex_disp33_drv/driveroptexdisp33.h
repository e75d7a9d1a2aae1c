#ifndef DRIVEROPTEXDISP33_H
#define DRIVEROPTEXDISP33_H

#include "driverbase.h"
#include "optexcd33frames.h"
#include "optexsettingsfile.h"

#include <QByteArray>

#include <memory>

#include "communicatorcommand.h"

// OPTEX CD33 displacement sensors (optexcd33frames.h). An address names a
// setting ("MEASURE", "MODE", "SENSE" ...; any case, sent as typed): the
// readings as eight-byte doubles, the choices as bytes, the switches as
// bits. The sensor does not report MF_ACTIVE and EXT_TEACH: the last value
// written to each is kept in the port's settings file and read from there.
// Every access is tried 1 + the node's retries times; refused names, types
// and values fail with a text like transmission errors. Writes of Q2, of
// words and of eight-byte values are refused.
class DriverOptexDisp33 : public DriverBase
{
    Q_OBJECT

public:
    DriverOptexDisp33();
    ~DriverOptexDisp33() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    // Names the port's settings file on first use and creates it if missing.
    void openSettingsFile(AbstractDeviceInterface *channel);

    QByteArray readOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type, const QByteArray &name);
    bool writeOnce(AbstractDeviceInterface *channel, CommunicatorCommand::DataType type, const QByteArray &name,
                   quint8 value);

    QByteArray readStored(const QString &key, const QByteArray &name);
    bool storeWritten(const QString &key, const QByteArray &name, quint8 value);

    QByteArray readDouble(AbstractDeviceInterface *channel, const QByteArray &name);
    QByteArray readValue(AbstractDeviceInterface *channel, const QByteArray &name, OptexCd33::Parser parser);
    bool writeValue(AbstractDeviceInterface *channel, const QByteArray &name, OptexCd33::Packer packer, quint8 value);

    // Sends the read request of `name` and takes its payload; false, with
    // the error set, when none came or the sensor refused.
    bool exchangeRead(AbstractDeviceInterface *channel, const QByteArray &name);
    bool sendFrame(AbstractDeviceInterface *channel, int length, const QByteArray &name, const char *access);
    // Receives the reply to `access` of `name`, from its STX to its ETX;
    // false, with the error set, unless a whole frame came.
    bool receiveFrame(AbstractDeviceInterface *channel, const char *access, const QByteArray &name);
    // The reply's payload: the bytes between STX and ETX.
    const char *payload() const { return m_response + 1; }

    std::unique_ptr<OptexSettingsFile> m_settings;
    char m_command[OptexCd33::BufferSize];
    // One more byte than a reply holds, zero, ends the payload's text.
    char m_response[OptexCd33::BufferSize + 1];
};

#endif // DRIVEROPTEXDISP33_H
