#ifndef COMPILEDPROJECT_H
#define COMPILEDPROJECT_H

#include <QString>
#include <QStringList>

class SystemVariableSettings;

// The compiled project as the host opens it: the project database under
// the connection names the runtime libraries read (the project key for the
// tag database, "WXR" for the project database and "WXR_compileing", which
// the tag database clones for worker threads), and the project's system
// settings record. The application folder must already point at the
// project (AppPaths).
class CompiledProject
{
public:
    CompiledProject() = default;
    ~CompiledProject();

    CompiledProject(const CompiledProject &) = delete;
    CompiledProject &operator=(const CompiledProject &) = delete;

    // False, with the reason, when the folder holds no readable compiled
    // project; nothing stays open then.
    bool open(const QString &projectKey, QString *error);
    // Removes the connections.
    void close();

    // The record in compile/systemsettings; a project without one keeps
    // the defaults. False, with the reason, for a damaged record.
    bool readSystemSettings(SystemVariableSettings &settings, QString *error) const;
    // Where the record is, and whether the project has one: without it the
    // links have no IP data of their own.
    static QString systemSettingsPath();
    // The project database file.
    static QString databasePath();
    bool hasSystemSettings() const;

private:
    QStringList m_connections;
};

#endif // COMPILEDPROJECT_H
