#ifndef PROJECTDATABASE_H
#define PROJECTDATABASE_H

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A project database file in a folder of its own, opened under a project
// key as the panel host opens it, and the sqlite3 program to lay out older
// databases and to read what the service left in the file.
class ProjectDatabase
{
public:
    explicit ProjectDatabase(const QString &key = QStringLiteral("140737488355328"));
    ~ProjectDatabase();

    ProjectDatabase(const ProjectDatabase &) = delete;
    ProjectDatabase &operator=(const ProjectDatabase &) = delete;

    QString key() const { return m_key; }
    QString path() const { return m_dir.filePath(QStringLiteral("database")); }
    QSqlDatabase connection() const { return QSqlDatabase::database(m_key, false); }

    // Opens the connection named by the key; true when it is open.
    bool open();

    // Runs the statements with the sqlite3 program; its output, one line
    // per row, fields separated by '|'. A failure fails the test.
    QString sqlite(const QString &statements) const;

    // The file's bytes, as anyone who copies the file would see them.
    QByteArray fileBytes() const;

private:
    QTemporaryDir m_dir;
    QString m_key;
};

#endif // PROJECTDATABASE_H
