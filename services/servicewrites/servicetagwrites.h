#ifndef SERVICETAGWRITES_H
#define SERVICETAGWRITES_H

#include "communicator.h"
#include "communicatorcommand.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

class CommunicatorInterface;

// The writes one service makes into the plant's tags, each with its outcome
// told in the message center with the tag and the reason: a text that is no
// value of the tag's type and range (never written), a write the device
// refuses, a write that meets its station in error. Such a write waits for
// the station as a --write does, up to holdMs, and is sent when the station
// answers again; a later value of the same tag takes its place. A write
// left unanswered while its station still answers (the device fell silent
// just after its last answer) goes once more when the link has judged the
// station by its next reads, or waits for it then. Each
// outcome is told once: the same value failing the same way again is not
// told again until a write of the tag lands. Writes kept for their
// stations go, once they answer, in the order they were made.
//
// Lives in its user's thread; the links' news reaches it there.
class ServiceTagWrites : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultHoldMs = 10000;

    // `writer` names the service in the messages ("MQTT Commands").
    explicit ServiceTagWrites(const QString &writer, QObject *parent = nullptr);
    ~ServiceTagWrites() override;

    // Link id to link; the writes waiting on the links before are dropped.
    void setLinks(const QHash<int, CommunicatorInterface *> &links);
    // The hold of the writes made from now on; each keeps its own.
    void setHoldMs(int ms) { m_holdMs = ms; }

    // Converts `text` by the tag's type and range and writes it. False,
    // told, when it is no value of the tag or the tag cannot be written;
    // true when the write went to its link or waits for its station.
    bool writeText(int tagId, const QString &text);
    // A value the service made itself, checked the same way.
    bool writeValue(int tagId, const QVariant &value);
    // The raw device bytes of `command` on link `linkId`, read back after
    // the write or not (`readBack`): an action's write. `tagId` is the tag
    // written, or -1 when the writer names none: a message then names the
    // link's tag of that address, if it has one.
    bool writeBytes(int tagId, int linkId, const CommunicatorCommand &command, const QByteArray &bytes,
                    bool readBack);
    // Outside text the service found to be no value of the tag, for
    // `reason`: told as a text writeText refuses.
    void refuseText(int tagId, const QString &text, const QString &reason);
    // Whether a message of outside text (`source`: "the reply of
    // ReadValues") could be read for values to write: `fault` says why not,
    // told once until a message of `source` is read; empty when it was.
    void messageRead(const QString &source, const QString &fault);

signals:
    // The end of each write, told or not: landed, or why not.
    void finished(int tagId, const QString &text, bool written, const QString &reason);

private:
    struct Write
    {
        int tagId = -1;
        int linkId = -1;
        CommunicatorCommand command;
        QByteArray bytes;
        bool readBack = true;
        // What the write is kept and told by: its address on its link, or
        // its tag when it has none.
        QString target;
        QString text;
        // The order the writes were made in.
        quint64 order = 0;
        // Rises with each value given for the tag: an older one never
        // lands after a newer.
        quint64 number = 0;
        // The hold it was made with, from the first time it waits.
        int holdMs = DefaultHoldMs;
        qint64 heldUntil = 0;
        // Left unanswered once, its station answering: it goes again
        // from settleUntil on, or sooner when the station answers again.
        bool unanswered = false;
        qint64 settleUntil = 0;
    };

    // The write of `text` to the tag; `onLink` tells whether the tag has
    // a link and a command.
    Write writeOfTag(int tagId, const QString &text, bool &onLink) const;
    // Sends a new write after the kept ones of its link that may go.
    bool start(Write write);
    bool send(Write write);
    void hold(Write write);
    void listen(Communicator *link, int linkId);
    // `failure` is the write's own, when it was not written.
    void writeFinished(int linkId, const QString &key, bool written, const Communicator::WriteFailure &failure,
                       const QHash<int, QString> &stationErrors);
    void stationAnswers(int linkId);
    // The kept writes of `linkId` whose station answers and that need not
    // wait for it to settle, sent oldest first.
    void sendAnswered(int linkId);
    QList<Write> heldInOrder() const;
    // Holds a write its station left unanswered, once: false for one
    // that went again already.
    bool holdUnanswered(Write &write, Communicator *device);
    void checkLater();
    void dropExpired();
    void landed(const Write &write);
    void fail(Write write, const QString &reason);
    void tellOnce(QSet<QString> &told, const QString &key, QObject *&entry, const QString &message);

    // This object as the poll threads reach it while it lives: a write's end
    // may be told there as it is destroyed here.
    struct Reach;
    const std::shared_ptr<Reach> m_reach;
    const QString m_writer;
    QHash<int, CommunicatorInterface *> m_links;
    QList<QMetaObject::Connection> m_connections;
    QSet<int> m_listened;
    // Sent writes of device links, until their poll thread tells how they went.
    QList<Write> m_sent;
    // By target: the one write that waits for its station.
    QHash<QString, Write> m_held;
    // By target: the number of its latest value.
    QHash<QString, quint64> m_latest;
    // By target: the failures told since its last write landed.
    QHash<QString, QSet<QString>> m_told;
    // By target: its entry in the message center.
    QHash<QString, QObject *> m_entries;
    // The writes made so far: the order of the next one.
    quint64 m_writesMade = 0;
    // By message source: the faults told since one of its messages was read.
    QHash<QString, QSet<QString>> m_toldFaults;
    // By message source: its entry in the message center.
    QHash<QString, QObject *> m_sourceEntries;
    // A look at the waiting writes is due: timers of this object's own
    // thread, which may end before the object does.
    bool m_checkDue = false;
    int m_holdMs = DefaultHoldMs;
};

#endif // SERVICETAGWRITES_H
