#ifndef TESTDATABASE_H
#define TESTDATABASE_H

#include <QObject>

class DatabaseService;

// A check by use of the alarm history database: each run writes one sample
// row into "alarmhistory" and then has the database backed up.
class TestDatabase : public QObject
{
    Q_OBJECT

public:
    // Works on `service`, by default the runtime's database service.
    explicit TestDatabase(QObject *parent = nullptr, DatabaseService *service = nullptr);

public slots:
    void testDatabase();

private:
    DatabaseService *m_service;
};

#endif // TESTDATABASE_H
