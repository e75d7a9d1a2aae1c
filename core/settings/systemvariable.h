#ifndef SYSTEMVARIABLE_H
#define SYSTEMVARIABLE_H

#include "abstractsystemvariable.h"
#include "systemvariablecatalog.h"
#include "systemvariablesettings.h"

#include <QMap>
#include <QMutex>
#include <QStringList>

// The system-variable service: named run-time texts under keys such as
// %System:Time&, substituted into project texts by translate(), and the
// runtime copy of the project's system settings record. Variables may be
// updated and read from any thread.
class SystemVariable : public AbstractSystemVariable
{
    Q_OBJECT

public:
    // The service registry owns the service: it takes no Qt parent.
    explicit SystemVariable(QObject *parent = nullptr);

    void updateVariable(const QString &key, const QString &value) override;
    void updateVariable(const QString &key, int value) override;
    void updateVariable(const QString &key, bool value) override;
    QString getStringVariable(const QString &key) override;
    int getIntVariable(const QString &key) override;
    bool getBoolVariable(const QString &key) override;
    bool isKeyExist(const QString &key);

    QString systemVariableStringData(const QString &key) override;
    int systemVariableIntData(const QString &key) override;
    bool systemVariableBoolData(const QString &key) override;
    bool isDebugMode();
    QString dump();

    // A copy of the project's settings record.
    SystemVariableSettings settings();
    void setSettings(const SystemVariableSettings &settings);

    const SystemVariableCatalog &catalog() const { return m_catalog; }
    QString makeKey(const QString &category, const QString &name) const;

    // Replaces every piece of text (token or literal run) that is a variable
    // key by the variable's value.
    QString translate(const QString &text);

    void initRuntime() {}
    bool test();

private:
    QMutex m_mutex;
    QMap<QString, QString> m_variables;
    SystemVariableSettings m_settings;
    SystemVariableCatalog m_catalog;
};

// The pieces translate() looks up: literal runs and %Name(argument)& tokens
// alternating in text order, no empty piece.
QStringList splitRegex(const QString &text);

#endif // SYSTEMVARIABLE_H
