/*
 * Builds a small project in a temporary directory from a JSON description, opens its SQLite
 * database and names it as the application's current project. The destructor takes these steps
 * back, so each test starts without a tag database. Two helpers make commands and list their
 * addresses for comparison.
 */
#include "ptgtagproject.h"

#include "fixtureproject.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>

namespace {

// Gives both the connection name and the currentProject property, which must name the same
// project.
constexpr quint64 ProjectAddress = 0x3456789ABULL;
constexpr int ModbusLink = 2;
constexpr int UInt16 = 4;
constexpr int Bit = 0;
constexpr int Int32 = 5;

QString projectKey()
{
    return QString::number(ProjectAddress);
}

QJsonObject tag(int id, const QString &name, int type, const QString &address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", ModbusLink}, {"type", type}, {"address", address}};
}

QJsonObject description()
{
    using P = PtgTagProject;
    const QJsonArray tags{
        tag(P::Speed, "speed", UInt16, "HR10"),   tag(P::SpeedAlias, "speed_alias", UInt16, "HR10"),
        tag(P::Level, "level", UInt16, "HR11"),   tag(P::Pressure, "pressure", UInt16, "HR12"),
        tag(P::Running, "running", Bit, "DO5"),   tag(P::Unplaced, "unplaced", Int32, "S>NULL"),
    };
    const QJsonArray links{QJsonObject{
        {"id", ModbusLink}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}, {"model", "Modbus TCP"}}};
    const QJsonArray nodes{QJsonObject{{"id", 1}, {"link", ModbusLink}, {"station", 1}}};
    return QJsonObject{{"tags", tags}, {"links", links}, {"nodes", nodes}};
}

} // namespace

PtgTagProject::PtgTagProject()
{
    // A failure here or at open() leaves m_valid false and the reason in m_error, so callers check
    // isValid() before using tags.
    if (!FixtureProject::build(description(), m_app.path(), &m_error))
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), projectKey());
    db.setDatabaseName(FixtureProject::projectDatabasePath(m_app.path()));
    if (!db.open()) {
        m_error = QStringLiteral("cannot open the project database");
        return;
    }
    qApp->setProperty("currentProject", QVariant::fromValue(ProjectAddress));
    m_valid = true;
}

PtgTagProject::~PtgTagProject()
{
    // Dropped while its connection still exists; Qt wants nothing using a connection when it is
    // removed. After a failed build no connection was added, and removing an unknown name does
    // nothing.
    TagSystem::drop();
    qApp->setProperty("currentProject", QVariant());
    QSqlDatabase::removeDatabase(projectKey());
}

// With the default scan time, HR1 gives the key HR1_2_1.
CommunicatorCommand wordCommand(const QString &address, int scanTime)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::WordType;
    command.scanTime = scanTime;
    return command;
}

QStringList addressesOf(const QList<CommunicatorCommand> &commands)
{
    QStringList addresses;
    for (const CommunicatorCommand &command : commands)
        addresses << command.address;
    return addresses;
}
