#ifndef TESTDATABASE_H
#define TESTDATABASE_H

#include <QObject>
#include <QString>

class DatabaseService;

// A check by use of the alarm history database: each run writes one sample
// row into "alarmhistory" and then has the database backed up.
class TestDatabase : public QObject
{
    Q_OBJECT

public:
    // Works on `service`, by default the runtime's database service.
    explicit TestDatabase(QObject *parent = nullptr, DatabaseService *service = nullptr);

    // How the last run's insert went, and why it failed.
    bool inserted() const { return m_inserted; }
    QString errorText() const { return m_errorText; }

public slots:
    void testDatabase();

private:
    DatabaseService *m_service;
    bool m_inserted = false;
    QString m_errorText;
};

#endif // TESTDATABASE_H
