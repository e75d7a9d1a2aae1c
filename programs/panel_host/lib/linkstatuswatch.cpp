/*
 * Turns the signals of links into report texts, and remembers what was told so that a repeated
 * refusal stays silent. Watchers are filed by link id, and the handlers pick from that list those
 * whose command has the key a signal carries. Refused watchers are kept in one set, refused
 * commands without a watcher in another, by link and key, and stations in error in a third.
 */
#include "linkstatuswatch.h"

#include "communicator.h"
#include "internalmemory.h"
#include "tagwatcher.h"

LinkStatusWatch::LinkStatusWatch(Report report, QObject *parent)
    : QObject(parent)
    , m_report(std::move(report))
{
}

void LinkStatusWatch::watch(Communicator *link, int linkId, TagWatcher *watcher)
{
    // Asked before the append, because operator[] creates the entry: asked afterwards, each link
    // would seem known and none would be connected.
    const bool known = m_watchersByLink.contains(linkId);
    m_watchersByLink[linkId].append(watcher);
    if (known)
        return;
    connect(link, &Communicator::statusChanged, this, [this, link](int linkID, int stationID, bool status) {
        stationChanged(link, linkID, stationID, status);
    });
    connect(link, &Communicator::addressRefused, this,
            [this](int linkID, int, const QString &address, const QString &reason, const QString &key) {
                commandFailed(linkID, address, key, "refused", reason);
            });
    // Failures share the handler and the sets with refusals, so a tag already told as refused is
    // not told again as failed until it answers.
    connect(link, &Communicator::commandFailed, this,
            [this](int linkID, int, const QString &address, const QString &reason, const QString &key) {
                commandFailed(linkID, address, key, "failed", reason);
            });
    connect(link, &Communicator::commandAnswersAgain, this,
            [this](int linkID, int, const QString &address, const QString &key) {
                commandAnswersAgain(linkID, address, key);
            });
}

void LinkStatusWatch::watchMemoryTag(TagWatcher *watcher)
{
    const QString refusal = InternalMemory::refusalOf(watcher->watchedCommand());
    if (refusal.isEmpty() || m_refused.contains(watcher))
        return;
    m_refused.insert(watcher);
    m_report(QStringLiteral("%1 refused: %2").arg(watcher->name(), refusal));
}

void LinkStatusWatch::stationChanged(Communicator *link, int linkId, int station, bool normal)
{
    const QPair<int, int> key(linkId, station);
    if (!normal) {
        if (link->status(station) == CommunicatorStatus::Disconnect)
            m_report(QStringLiteral("link %1 station %2 is switched off").arg(linkId).arg(station));
        else
            m_report(QStringLiteral("link %1 station %2 in error: %3")
                         .arg(linkId)
                         .arg(station)
                         .arg(link->getErrorDescription(station)));
        // The set does not silence repeated errors, which are told on each signal. It lets a
        // normal status be told only when an error went before it, so a station that is normal
        // from the start reports nothing.
        m_stationsInError.insert(key);
    } else if (m_stationsInError.remove(key)) {
        m_report(QStringLiteral("link %1 station %2 answers again").arg(linkId).arg(station));
    }
}

QList<TagWatcher *> LinkStatusWatch::watchersOf(int linkId, const QString &key) const
{
    QList<TagWatcher *> watchers;
    for (TagWatcher *watcher : m_watchersByLink.value(linkId)) {
        if (watcher->watchedCommand().hasKey(key))
            watchers.append(watcher);
    }
    return watchers;
}

// The link tells a refusal anew when its reason changes too; within an
// episode that is not told again.
void LinkStatusWatch::commandFailed(int linkId, const QString &address, const QString &key, const char *verb,
                                    const QString &reason)
{
    const QList<TagWatcher *> watchers = watchersOf(linkId, key);
    // Several watchers can have the same key: with two of them and one already in the set, only
    // the other is reported.
    for (TagWatcher *watcher : watchers) {
        if (m_refused.contains(watcher))
            continue;
        m_refused.insert(watcher);
        m_report(QStringLiteral("%1 %2: %3").arg(watcher->name(), QLatin1String(verb), reason));
    }
    const QPair<int, QString> unwatched(linkId, key);
    if (watchers.isEmpty() && !m_refusedUnwatched.contains(unwatched)) {
        m_refusedUnwatched.insert(unwatched);
        m_report(QStringLiteral("link %1 %2 %3: %4").arg(linkId).arg(QLatin1String(verb), address, reason));
    }
}

void LinkStatusWatch::commandAnswersAgain(int linkId, const QString &address, const QString &key)
{
    const QList<TagWatcher *> watchers = watchersOf(linkId, key);
    for (TagWatcher *watcher : watchers) {
        // remove() is true only for a watcher that was in the set, so the return is told once and
        // the next failure is told anew.
        if (m_refused.remove(watcher))
            m_report(QStringLiteral("%1 answers again").arg(watcher->name()));
    }
    if (watchers.isEmpty() && m_refusedUnwatched.remove(QPair<int, QString>(linkId, key)))
        m_report(QStringLiteral("link %1 %2 answers again").arg(linkId).arg(address));
}
