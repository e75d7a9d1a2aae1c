#include "testdatabase.h"

#include "databaseservice.h"
#include "servicefactory.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlDatabase>

TestDatabase::TestDatabase(QObject *parent, DatabaseService *service)
    : QObject(parent)
    , m_service(service)
{
}

void TestDatabase::testDatabase()
{
    qDebug() << "Database test";
    DatabaseService *service = m_service ? m_service : ServiceFactory::instance()->databaseService();
    QSqlDatabase *alarms = service->getAlarmDatabase();
    QSqlDatabase db = alarms ? *alarms : QSqlDatabase();
    qDebug() << "Database test2";
    const QMap<QString, QVariant> row{{QStringLiteral("name"), QStringLiteral("item name")},
                                      {QStringLiteral("info"), QStringLiteral("item information")},
                                      {QStringLiteral("desc"), QStringLiteral("item description")},
                                      {QStringLiteral("datetime"), QDateTime::currentDateTime()}};
    m_inserted = service->insert(db, QStringLiteral("alarmhistory"), row);
    m_errorText = m_inserted ? QString() : service->errorText;
    if (!m_inserted)
        qDebug() << m_errorText;
    service->backupAlarmDatabase();
}
