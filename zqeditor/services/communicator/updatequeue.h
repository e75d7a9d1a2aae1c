#ifndef UPDATEQUEUE_H
#define UPDATEQUEUE_H

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVector>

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

    // The values of one block read go in under one lock; null queue: a no-op.
    class Batch
    {
    public:
        explicit Batch(UpdateQueue *queue);
        ~Batch();
        Q_DISABLE_COPY(Batch)

        void push(const QString &key, const QByteArray &bytes, int kind);
        void pushbit(const QString &key, bool value);

    private:
        UpdateQueue *m_queue;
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
    // The lock is held by the callers of these three.
    void pushLocked(const QString &key, const QByteArray &bytes, int kind);
    void pushBitLocked(const QString &key, bool value);
    // The slot where the key waits, or -1.
    int waitingSlot(QHash<QString, qint64>::iterator position) const;
    bool takeFirst(_data &entry);

    static constexpr int TakenSlot = -1;

    mutable QMutex m_mutex;
    // The waiting values in delivery order from m_head on; a taken value,
    // or a bit value that moved to the end, leaves its slot marked taken.
    // The slots are reused once all are taken: a screen of thousands of
    // tags pushes every value of a round, and must not allocate for each.
    QVector<_data> m_slots;
    int m_head = 0;
    int m_waiting = 0;
    // Where each key was last queued, counted over the queue's life (slot
    // plus m_firstSlotNumber): it waits while that is not yet taken. Keys
    // stay once seen, so a steady screen finds its keys without allocating.
    QHash<QString, qint64> m_positions;
    qint64 m_firstSlotNumber = 0;
    Communicator *m_link;
};

#endif // UPDATEQUEUE_H
