#ifndef LINKSTATUSWATCH_H
#define LINKSTATUSWATCH_H

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

class Communicator;
class TagWatcher;

// Tells a user of the host why values stop: a station of a watched link
// going into error, with the link's text, and coming back; and a watched
// tag that the device or the driver refused, or that failed alone while its
// station answered, and its answering again. A refusal or failure is told
// once an episode: when it begins and again when it begins anew after the
// tag answered in between. A refusal belongs to the tag whose command it
// was given for, not to the other tags on its address; a command no watched
// tag has is told by its address, the same way. Lives in the GUI thread;
// the links' reports reach it queued.
class LinkStatusWatch : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(const QString &text)>;

    explicit LinkStatusWatch(Report report, QObject *parent = nullptr);

    // Watches the link of `watcher`, once per link.
    void watch(Communicator *link, int linkId, TagWatcher *watcher);
    // A tag on the panel's own memory, which has no link status: told
    // refused once when the memory refuses its address.
    void watchMemoryTag(TagWatcher *watcher);
    // Whether the tag is refused or failing alone now: it has no value to
    // wait for.
    bool isRefused(const TagWatcher *watcher) const { return m_refused.contains(watcher); }

private:
    void stationChanged(Communicator *link, int linkId, int station, bool normal);
    // `verb`: "refused" or "failed".
    void commandFailed(int linkId, const QString &address, const QString &key, const char *verb,
                       const QString &reason);
    void commandAnswersAgain(int linkId, const QString &address, const QString &key);
    QList<TagWatcher *> watchersOf(int linkId, const QString &key) const;

    const Report m_report;
    QHash<int, QList<TagWatcher *>> m_watchersByLink;
    QSet<QPair<int, int>> m_stationsInError;
    QSet<const TagWatcher *> m_refused;
    // Commands no watched tag has, told by their address, by link and key.
    QSet<QPair<int, QString>> m_refusedUnwatched;
};

#endif // LINKSTATUSWATCH_H
