#ifndef JSONWRAPPER_H
#define JSONWRAPPER_H

#include "intlist.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CommunicatorInterface;
class SharedValueCache;
class TagSystem;

// Builds the JSON payload of a list of tags from the links' latest values,
// in one of two forms:
//
//   doWrap (REST "Tags" works), one object of names and values:
//     {"Temp":21.5,"Motor":1,"Label":"abc"}
//   doWrapV2 (MQTT publishers), a transaction id, a device id, a time stamp
//     and a tag array, with one line feed after the time stamp:
//     {"tid": "5","device_id": "HMI_001","ts": "2024-03-01 08:30:00",
//     "tags": [{"tagName": "Temp","v": "21.5","quality": "Good"}]}
//
// A tag goes under its nickname when the nickname table has an entry for it
// (an empty entry leaves the tag out), else under its tag name. Values come
// from the link's cache, else from the last bytes the process's shared value
// cache kept, else zeros of the tag's size. Texts are JSON-escaped.
//
// A value is passed on as measured only when the link holds what the device
// gave for that tag: otherwise (the address refused or failing alone, no
// value read yet, the station silent, switched off or never read) the V2
// form gives it the quality "Bad" and the simple form null.
//
// A wrapper runs on a thread of its own; its slots are called there, queued.
class jsonWrapper : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Takes the shared value cache published on the application object.
    jsonWrapper(QString method, QHash<int, CommunicatorInterface *> links, QHash<int, QString> nicknames,
                QObject *parent = nullptr);
    ~jsonWrapper() override;

    // The ids of the list the tag database knows, in order.
    QList<int> checkIdList(QList<int> ids);
    // The name a tag is written under; empty leaves it out.
    QString checkNickname(int tagId);
    // The tag's latest bytes; `ok` is false when the tag has no link, no
    // command or its link no communicator.
    QByteArray getValueFromCache(int tagId, bool &ok);
    // The tag's value as JSON: a number, or a text between double quotes.
    QString getTagValueStr(int tagId);
    // Whether the tag's latest bytes are the device's measurement of it.
    bool isMeasured(int tagId);

    // The time stamp of the V2 payloads; local time by default.
    void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void wrapFin(QStringList urls, QString method, QByteArray json);
    void wrapV2Fin(QByteArray json);

public slots:
    void doWrap(QStringList urls, IntList tagIDs);
    void doWrapV2(IntList tagIDs, int tid);

private:
    // A value as text, and whether JSON wants it between double quotes.
    struct ValueText
    {
        QString text;
        bool quoted = false;
    };
    ValueText valueText(int tagId);
    // The entries of the tags that have a name, joined by commas.
    using Entry = std::function<QByteArray(const QString &name, int tagId)>;
    QByteArray joinedEntries(const QList<int> &tagIDs, const Entry &entry);
    TagSystem *tags();

    QString m_method;
    QHash<int, CommunicatorInterface *> m_links;
    std::shared_ptr<SharedValueCache> m_valueCache;
    QHash<int, QString> m_nicknames;
    TagSystem *m_tagSystem = nullptr;
    Clock m_clock;
};

#endif // JSONWRAPPER_H
