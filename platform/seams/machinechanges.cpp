/*
 * Sorts commands into those that change the machine and those that only ask, and holds one
 * process-wide flag that says whether changes may be made. A caller asks changesMachine and
 * allowed, and hands what it left undone to simulate, which passes it to the one listener;
 * systemFile does both steps itself for a file. The flag is atomic and the listener is guarded by
 * a mutex, so the two can be used from different threads.
 */
#include "machinechanges.h"

#include "rootfolder.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace MachineChanges {

namespace {

QAtomicInt allowedFlag(0);

// Built at first use, so that it is there even for a caller that runs while other statics are
// still being set up.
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

namespace {

// Display tools: each changes the display unless its first argument only
// asks what there is.
bool asksOnly(const QString &tool, const QStringList &arguments)
{
    static const QHash<QString, QSet<QString>> queries{
        {QStringLiteral("xrandr"),
         {QString(), QStringLiteral("-q"), QStringLiteral("--query"), QStringLiteral("--current"),
          QStringLiteral("--listmonitors"), QStringLiteral("--listactivemonitors"), QStringLiteral("--verbose"),
          QStringLiteral("--version")}},
        {QStringLiteral("xset"), {QString(), QStringLiteral("q"), QStringLiteral("-q")}},
        {QStringLiteral("xinput"),
         {QString(), QStringLiteral("list"), QStringLiteral("--list"), QStringLiteral("list-props"),
          QStringLiteral("--list-props"), QStringLiteral("query-state"), QStringLiteral("--query-state"),
          QStringLiteral("version"), QStringLiteral("--version")}},
    };
    // A call without arguments gives a null string here, which equals the QString() entries: plain
    // "xrandr" counts as a question.
    return queries.value(tool).contains(arguments.value(0));
}

} // namespace

bool changesMachine(const QString &program, const QStringList &arguments)
{
    static const QSet<QString> programs{
        QStringLiteral("reboot"), QStringLiteral("poweroff"), QStringLiteral("halt"), QStringLiteral("shutdown"),
        QStringLiteral("date"),   QStringLiteral("hwclock"),  QStringLiteral("ifconfig"), QStringLiteral("route"),
        QStringLiteral("dhclient"), QStringLiteral("ip"),     QStringLiteral("umount"), QStringLiteral("chmod")};
    static const QSet<QString> displayTools{QStringLiteral("xrandr"), QStringLiteral("xset"),
                                            QStringLiteral("xinput")};
    // Judged by the last part of the path, so "/sbin/reboot" is treated as "reboot".
    const QString name = QFileInfo(program).fileName();
    if (programs.contains(name))
        return true;
    // Without a source and a target, mount lists what is mounted.
    if (name == QLatin1String("mount"))
        return !arguments.isEmpty() && arguments != QStringList{QStringLiteral("-l")};
    return displayTools.contains(name) && !asksOnly(name, arguments);
}

QString systemFile(const QString &absolute)
{
    if (allowed())
        return RootFolder::path(absolute);
    simulate(QStringLiteral("write ") + absolute);
    return RootFolder::root() == QLatin1String("/") ? QString() : RootFolder::path(absolute);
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
        // Copied under the lock, as setListener may replace the slot during the call; the mutex is
        // not recursive, so a nested simulate would block.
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

// The old value is read in the initializer, before the body overwrites it. Nested scopes therefore
// unwind in reverse order, but the flag they set holds for every thread.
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
