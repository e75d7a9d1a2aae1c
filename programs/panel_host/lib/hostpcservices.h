#ifndef HOSTPCSERVICES_H
#define HOSTPCSERVICES_H

#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class CommunicatorInterface;
class RestApiSetting;

// What the PC runtime adds to the host beside its platform and transports:
// the compile status of the project database, the automatic REST and MQTT
// works ("Loop" and "Trigger", their trigger items watching their tags'
// links) and the database self-test. GUI thread only.
class HostPcServices : public QObject
{
    Q_OBJECT

public:
    enum class SelfTest { None, OnACopy, Live };

    // "true" or "false" for the project database at `databaseFile`.
    static QString compileStatusOf(const QString &databaseFile);

    // Starts the automatic works when the setting has any; false when it
    // has none or their thread did not start (told).
    bool startRestAutomation(const RestApiSetting &setting, const QHash<int, CommunicatorInterface *> &links);
    // Before the links go.
    void stopRestAutomation();

    // Runs the self-test once: on a copy of the alarm history database in a
    // folder of its own, or on the live one. The text tells how it went.
    QString runDatabaseSelfTest(SelfTest mode);

signals:
    void message(const QString &text);

private:
    bool m_restAutomation = false;
    std::unique_ptr<QTemporaryDir> m_selfTestFolder;
};

#endif // HOSTPCSERVICES_H
