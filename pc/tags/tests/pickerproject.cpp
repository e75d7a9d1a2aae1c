#include "pickerproject.h"

#include "fixtureproject.h"
#include "labeldatabase.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>

namespace {

const char projectKey[] = "7";

const char description[] = R"({
    "links": [
        {"id": 2, "name": "PLC1", "driver": "mb_tcp_slave_drv", "model": "Modbus TCP"},
        {"id": 4, "name": "PLC2", "driver": "mb_tcp_slave_drv", "model": "Modbus TCP"}
    ],
    "nodes": [
        {"id": 1, "link": 2, "station": 3},
        {"id": 2, "link": 2, "station": 1},
        {"id": 3, "link": 2, "station": 2}
    ],
    "tags": [
        {"id": 1, "name": "hr1", "link": 2, "type": 4, "address": "HR1"}
    ]
})";

} // namespace

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

PickerProject::PickerProject()
{
    const QJsonObject project = QJsonDocument::fromJson(description).object();
    if (!FixtureProject::build(project, m_app.path(), &m_error))
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(projectKey));
    db.setDatabaseName(databasePath());
    if (!db.open()) {
        m_error = QStringLiteral("cannot open the project database");
        return;
    }
    qApp->setProperty("currentProject", QVariant::fromValue(QString::fromLatin1(projectKey).toULongLong()));
    m_dictionary = label::readLabelFile(QStringLiteral(HMI_DELIVERED_DICTIONARIES), QStringLiteral("Modbus TCP"),
                                        m_error);
    m_ready = m_dictionary != nullptr;
}

PickerProject::~PickerProject()
{
    TagSystem::drop();
    qApp->setProperty("currentProject", QVariant());
    QSqlDatabase::database(QLatin1String(projectKey), false).close();
    QSqlDatabase::removeDatabase(QLatin1String(projectKey));
}

QString PickerProject::databasePath() const
{
    return FixtureProject::projectDatabasePath(m_app.path());
}

QStringList PickerProject::sqlite3(const QString &statement) const
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {databasePath(), statement});
    if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
        return {QStringLiteral("sqlite3 failed")};
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList PickerProject::dataTypeNames()
{
    return TagSystem::dataTypeList();
}
