#ifndef UPDATEQUEUE_H
#define UPDATEQUEUE_H

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include <list>

class Communicator;

// Hands changed values from the poll thread to the observers in the thread
// that owns the queue (the GUI thread). At most one value per key waits:
// a newer data value takes the older one's place, a newer bit value goes
// to the end. Any thread may push; delivery runs in the owner's thread,
// with the lock released while the link calls the observers.
class UpdateQueue : public QObject
{
    Q_OBJECT

public:
    struct _data
    {
        QString key;
        int kind = 9;   // the command's data type; 0 marks a bit value
        QByteArray bytes;
    };

    explicit UpdateQueue(Communicator *link);

    // Empty bytes are ignored.
    void push(const QString &key, const QByteArray &bytes, int kind);
    void pushbit(const QString &key, bool value);
    void clear();
    bool isEmpty() const;
    // Offered for callers that want to throttle; pushes never refuse.
    bool isFull() const;
    // Posts one delivery to the owner's thread and returns at once.
    void updateObservers();

public slots:
    void update();

private:
    bool takeFirst(_data &entry);

    using Entries = std::list<_data>;

    mutable QMutex m_mutex;
    // The waiting values in delivery order, and where each key waits: a
    // screen of thousands of tags pushes every value of a round, so finding
    // a key must not mean walking the queue.
    Entries m_entries;
    QHash<QString, Entries::iterator> m_positions;
    Communicator *m_link;
};

#endif // UPDATEQUEUE_H
