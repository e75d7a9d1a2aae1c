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
// tag's address that the device or the driver refused, or that failed
// alone while its station answered, once per tag (an address no watched
// tag names is told by itself, once too). Lives in the
// GUI thread; the links' reports reach it queued.
class LinkStatusWatch : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(const QString &text)>;

    explicit LinkStatusWatch(Report report, QObject *parent = nullptr);

    // Watches the link of `watcher`, once per link.
    void watch(Communicator *link, int linkId, TagWatcher *watcher);
    // Whether the tag's address was refused or failed alone: it has no
    // value to wait for.
    bool isRefused(const TagWatcher *watcher) const { return m_refused.contains(watcher); }

private:
    void stationChanged(Communicator *link, int linkId, int station, bool normal);
    // `verb`: "refused" or "failed".
    void addressFailed(int linkId, const QString &address, const char *verb, const QString &reason);

    const Report m_report;
    QHash<int, QList<TagWatcher *>> m_watchersByLink;
    QSet<QPair<int, int>> m_stationsInError;
    QSet<const TagWatcher *> m_refused;
    QSet<QPair<int, QString>> m_toldAddresses;
};

#endif // LINKSTATUSWATCH_H
