#ifndef ABSTRACTSYSTEMVARIABLE_H
#define ABSTRACTSYSTEMVARIABLE_H

#include <QObject>
#include <QString>

// The system-variable service as other libraries see it: named run-time
// texts (variables) and the project's system settings (settings data).
class AbstractSystemVariable : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AbstractSystemVariable() override = default;

    virtual void updateVariable(const QString &key, const QString &value) = 0;
    virtual void updateVariable(const QString &key, int value) = 0;
    virtual void updateVariable(const QString &key, bool value) = 0;
    virtual QString getStringVariable(const QString &key) = 0;
    virtual int getIntVariable(const QString &key) = 0;
    virtual bool getBoolVariable(const QString &key) = 0;
    virtual QString systemVariableStringData(const QString &key) = 0;
    virtual int systemVariableIntData(const QString &key) = 0;
    virtual bool systemVariableBoolData(const QString &key) = 0;
};

#endif // ABSTRACTSYSTEMVARIABLE_H
