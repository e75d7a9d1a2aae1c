#ifndef COMPILESTATUS_H
#define COMPILESTATUS_H

#include <QObject>
#include <QString>

class KDataStream;

// Whether a project database was compiled: the flag kept in row 10 of its
// IIOP_TABLE, read under an SQL connection name of the caller's.
class CompileStatus : public QObject
{
    Q_OBJECT

public:
    explicit CompileStatus(const QString &name = QString(), QObject *parent = nullptr);
    CompileStatus(const CompileStatus &other);
    CompileStatus &operator=(const CompileStatus &other);
    void copy(const CompileStatus &other);

    bool isCompiled() const { return m_compiled; }
    void setCompiled(bool compiled) { m_compiled = compiled; }
    QString name() const { return m_name; }

    // A bool written as false and ignored when read, then the flag.
    void streamExport(KDataStream &stream) const;
    void streamImport(KDataStream &stream);

    // The status of `databaseFile`, named after the connection, which stays
    // open on it; false when it cannot be read. A connection of that name
    // that is open on another file is left alone and gives false.
    static CompileStatus loadCompileStatusFromDatabase(const QString &databaseFile, const QString &connectionName);

private:
    bool m_compiled = false;
    QString m_name;
};

#endif // COMPILESTATUS_H
