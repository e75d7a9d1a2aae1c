/*
 * Sets up a compiled project in a temporary directory together with the process-wide state the
 * runtime reads, and offers helpers to observe its tags and steer its drivers. The constructor
 * goes from project files to plug-ins, database connections, settings and application properties,
 * and stops at the first failure with the error text set and the object not valid. Since
 * connections and properties belong to the whole process, two such projects cannot live side by
 * side. The driver helpers call by method name through the meta-object, so they need no plug-in
 * class at compile time.
 */
#include "controllertesting.h"

#include "communicatorcontroller.h"
#include "polltesting.h"

#include "driverinterface.h"
#include "fixtureproject.h"
#include "kdatastream.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString ProjectConnection = QStringLiteral("WXR");
const QString WorkerConnection = QStringLiteral("WXR_compileing");

QString projectKey()
{
    // The address in decimal: 0x2345678AB gives "9468016811".
    return QString::number(ControllerProject::ProjectAddress);
}

bool openConnection(const QString &name, const QString &path)
{
    // Adding a name that is already registered replaces the earlier connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    return db.open();
}

} // namespace

ControllerProject::ControllerProject(const QJsonObject &description, const QStringList &plugins)
{
    // An early return still leaves a complete object, so the destructor runs and removes whatever
    // was set up until then.
    if (!FixtureProject::build(description, m_app.path(), &m_error))
        return;
    for (const QString &plugin : plugins) {
        if (!installPlugin(plugin))
            return;
    }
    const QString path = FixtureProject::projectDatabasePath(m_app.path());
    for (const QString &name : {projectKey(), ProjectConnection, WorkerConnection}) {
        if (!openConnection(name, path)) {
            m_error = QStringLiteral("cannot open %1").arg(path);
            return;
        }
    }
    QFile settingsFile(FixtureProject::systemSettingsPath(m_app.path()));
    // A settings file that does not open is no error: the variables keep their defaults and the
    // project still becomes valid.
    if (settingsFile.open(QIODevice::ReadOnly)) {
        KDataStream stream(&settingsFile, KDataStream::Read);
        SystemVariableSettings settings;
        stream >> settings;
        m_variables.setSettings(settings);
    }
    // Stored as a 64-bit value; cut to 32 bits it would be 0x345678AB, another key.
    qApp->setProperty("currentProject", QVariant::fromValue(ProjectAddress));
    qApp->setProperty("wxr_env", true);
    qApp->setProperty("offline_simulation", false);
    m_valid = true;
}

ControllerProject::~ControllerProject()
{
    TagSystem::drop();
    // Setting an invalid QVariant removes a dynamic property altogether.
    for (const char *property : {"currentProject", "wxr_env", "offline_simulation"})
        qApp->setProperty(property, QVariant());
    // Takes every named connection of the process, also those a test opened itself. Queries on
    // them must be gone by then.
    for (const QString &name : QSqlDatabase::connectionNames())
        QSqlDatabase::removeDatabase(name);
}

bool ControllerProject::installPlugin(const QString &name, const QString &as)
{
    const QString source =
        QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers/lib%1.so").arg(name));
    const QString target = m_app.filePath(QStringLiteral("drivers/lib%1.so").arg(as.isEmpty() ? name : as));
    // QFile::copy() does not overwrite, so an earlier copy goes first. The result is ignored
    // because usually there is none; a file that stays makes the copy fail.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        m_error = QStringLiteral("cannot copy %1 to %2").arg(source, target);
        return false;
    }
    return true;
}

// Needs the "WXR" connection open. A failed statement replaces the error text but leaves isValid()
// as it was.
bool ControllerProject::exec(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(ProjectConnection));
    if (query.exec(statement))
        return true;
    m_error = query.lastError().text();
    return false;
}

CommunicatorCommand tagCommand(int tagId)
{
    // The tag must exist: the lookup's ok flag is not passed on to the caller.
    bool ok = false;
    return TagSystem::instance()->getCommunicatorCommandByIndex(tagId, ok);
}

void setDriverValue(DriverInterface *driver, const QString &address, const QByteArray &bytes)
{
    // The direct connection runs the call in the caller's thread before returning, so the value is
    // in place for the next read.
    QMetaObject::invokeMethod(driver->getThisObject(), "setValue", Qt::DirectConnection, Q_ARG(QString, address),
                              Q_ARG(QByteArray, bytes));
}

QByteArray driverValue(DriverInterface *driver, const QString &address)
{
    // Stays empty if the driver has no such invokable method.
    QByteArray value;
    QMetaObject::invokeMethod(driver->getThisObject(), "value", Qt::DirectConnection,
                              Q_RETURN_ARG(QByteArray, value), Q_ARG(QString, address));
    return value;
}

void setDriverReadFailing(DriverInterface *driver, const QString &address, bool failing)
{
    QMetaObject::invokeMethod(driver->getThisObject(), "setReadFailing", Qt::DirectConnection,
                              Q_ARG(QString, address), Q_ARG(bool, failing));
}

void setDriverReadDelay(DriverInterface *driver, int ms)
{
    QMetaObject::invokeMethod(driver->getThisObject(), "setReadDelay", Qt::DirectConnection, Q_ARG(int, ms));
}

QStringList driverLog(DriverInterface *driver)
{
    QStringList log;
    QMetaObject::invokeMethod(driver->getThisObject(), "log", Qt::DirectConnection, Q_RETURN_ARG(QStringList, log));
    return log;
}

// The ids tie the records together: the station and the tag name link 2, which is the id of the
// PLC1 record.
QJsonObject modbusTcpProject(quint16 port)
{
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"interval", 20}};
    const QJsonObject hr1{{"id", 1}, {"name", "hr1"}, {"link", 2}, {"type", 4}, {"address", "HR1"}};
    // The link's socket comes from the settings record, not from NODE.
    const QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", QJsonArray{hr1}},
                       {"settings", settings}};
}

RecordingObserver *observeTag(CommunicatorController &controller, QObject &screen, int tagId)
{
    // The controller is handed only the screen, so the observer must be its child, with its tag id
    // set, before the attach. The screen deletes it; the caller must not.
    auto *observer = new RecordingObserver({tagCommand(tagId)}, &screen);
    observer->setProperty("tagID", tagId);
    controller.attachAllObserverAndCommand(&screen);
    controller.startSession();
    return observer;
}
