#ifndef SYSTEMTAGACCESS_H
#define SYSTEMTAGACCESS_H

#include <QByteArray>
#include <QString>

class CommunicatorCommand;

// The system tags of the running project as a link sees them: addresses
// that no device serves, written to the panel's own system tag items.
// The system tag service registers itself at start-up; without it no
// address counts as a system tag address.
class SystemTagAccess
{
public:
    virtual ~SystemTagAccess();

    virtual bool isSystemTagAddress(const QString &address) const = 0;
    virtual bool write(const CommunicatorCommand *command, const QByteArray &data) = 0;

    // Null when none is registered.
    static SystemTagAccess *instance();
    // Not owned; null unregisters.
    static void setInstance(SystemTagAccess *access);

    // Convenience for the registered instance: false without one.
    static bool isSystemTag(const QString &address);
};

#endif // SYSTEMTAGACCESS_H
