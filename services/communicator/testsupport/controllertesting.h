#ifndef CONTROLLERTESTING_H
#define CONTROLLERTESTING_H

#include "communicatorcommand.h"
#include "systemvariable.h"
#include "tempappdir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class CommunicatorController;
class DriverInterface;
class RecordingObserver;

// A compiled project set up the way the host sets up the panel runtime
// before it builds the links: the project from `description` (see
// FixtureProject), the driver plug-ins copied into its drivers folder, the
// connections named by the project key, "WXR" and "WXR_compileing", the
// application properties, and the system settings record loaded into a
// SystemVariable. Everything is undone by the destructor.
class ControllerProject
{
public:
    // A project address beyond 32 bits.
    static constexpr quint64 ProjectAddress = 0x2345678ABULL;

    explicit ControllerProject(const QJsonObject &description,
                               const QStringList &plugins = {QStringLiteral("test_bytemap_drv")});
    ~ControllerProject();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    const TempAppDir &app() const { return m_app; }
    SystemVariable *systemVariable() { return &m_variables; }

    // Copies the built plug-in lib<name>.so into the drivers folder as lib<as>.so.
    bool installPlugin(const QString &name, const QString &as = QString());
    // Runs a statement on the project database.
    bool exec(const QString &statement);

private:
    TempAppDir m_app;
    SystemVariable m_variables;
    bool m_valid = false;
    QString m_error;
};

// The command of a tag from the tag database.
CommunicatorCommand tagCommand(int tagId);

// A project of one Modbus TCP link (id 2, station 1, polled every 20 ms) to
// 127.0.0.1:`port` with tag 1 "hr1", an unsigned 16-bit holding register HR1.
QJsonObject modbusTcpProject(quint16 port);

// Attaches an observer of the tag's command, a child of `screen`, as the
// open screen, and starts the screen's session.
RecordingObserver *observeTag(CommunicatorController &controller, QObject &screen, int tagId);

// Steering a driver loaded from a plug-in, through its invokable operations.
void setDriverValue(DriverInterface *driver, const QString &address, const QByteArray &bytes);
QByteArray driverValue(DriverInterface *driver, const QString &address);
void setDriverReadFailing(DriverInterface *driver, const QString &address, bool failing);
void setDriverReadDelay(DriverInterface *driver, int ms);
QStringList driverLog(DriverInterface *driver);

#endif // CONTROLLERTESTING_H
