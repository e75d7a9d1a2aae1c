#include "machinechanges.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace MachineChanges {

namespace {

QAtomicInt allowedFlag(0);

QMutex &listenerMutex()
{
    static QMutex mutex;
    return mutex;
}

Listener &listenerSlot()
{
    static Listener listener;
    return listener;
}

} // namespace

bool allowed()
{
    return allowedFlag.loadAcquire() != 0;
}

void setAllowed(bool allow)
{
    allowedFlag.storeRelease(allow ? 1 : 0);
}

bool changesMachine(const QString &program)
{
    static const QSet<QString> programs{
        QStringLiteral("reboot"), QStringLiteral("poweroff"), QStringLiteral("halt"), QStringLiteral("shutdown"),
        QStringLiteral("date"),   QStringLiteral("hwclock"),  QStringLiteral("ifconfig"), QStringLiteral("route"),
        QStringLiteral("dhclient")};
    return programs.contains(QFileInfo(program).fileName());
}

void setListener(Listener listener)
{
    QMutexLocker locker(&listenerMutex());
    listenerSlot() = std::move(listener);
}

void simulate(const QString &change)
{
    Listener listener;
    {
        QMutexLocker locker(&listenerMutex());
        listener = listenerSlot();
    }
    // Called unlocked: a listener may ask for a change itself.
    if (listener)
        listener(change);
}

QString commandText(const QString &program, const QStringList &arguments)
{
    return (QStringList(program) + arguments).join(QLatin1Char(' '));
}

Scope::Scope(bool allow)
    : m_before(allowed())
{
    setAllowed(allow);
}

Scope::~Scope()
{
    setAllowed(m_before);
}

} // namespace MachineChanges
