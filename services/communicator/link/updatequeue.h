#ifndef UPDATEQUEUE_H
#define UPDATEQUEUE_H

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

#include "shortbytes.h"

#include <deque>
#include <vector>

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
        // The same, for a key numbered by keyNumber: no lookup of the key.
        void push(int keyNumber, const QByteArray &bytes, int kind) { push(keyNumber, bytes.constData(), bytes.size(), kind); }
        // Copies `size` bytes at `data`: a block's zones go in without
        // sharing the link's cached bytes with the delivering thread.
        void push(int keyNumber, const char *data, int size, int kind)
        {
            if (m_queue && size > 0)
                m_queue->pushLocked(keyNumber, data, size, kind);
        }
        void pushbit(int keyNumber, bool value);

    private:
        UpdateQueue *m_queue;
    };

    explicit UpdateQueue(Communicator *link);

    // A number for the key that stays valid for the queue's life; callers
    // that push the same keys again and again (a block's zones) number
    // them once and then push by number.
    int keyNumber(const QString &key);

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
    // A waiting value. Short values (a tag's word or double word) live in
    // the slot itself: pushing them neither allocates nor shares the
    // poll thread's bytes with the delivering thread.
    struct Slot
    {
        static constexpr int InlineSize = 16;

        int keyNumber = 0;
        int kind = 9;
        int size = 0;
        char inlineBytes[InlineSize];
        QByteArray longBytes;  // used when size > InlineSize

        void assign(int newKind, const char *bytes, int newSize)
        {
            kind = newKind;
            size = newSize;
            if (newSize <= InlineSize) {
                ShortBytes::copy(inlineBytes, bytes, newSize);
                if (!longBytes.isEmpty())
                    longBytes.clear();
            } else {
                longBytes = QByteArray(bytes, newSize);
            }
        }
        const char *data() const { return size > InlineSize ? longBytes.constData() : inlineBytes; }
    };

    // The lock is held by the callers of these.
    int keyNumberLocked(const QString &key);
    void pushLocked(int number, const char *data, int size, int kind)
    {
        const int waiting = waitingSlot(number);
        Slot &slot = waiting >= 0 ? m_slots[size_t(waiting)] : appendSlot(number);
        slot.assign(kind, data, size);
    }
    void pushBitLocked(int number, bool value);
    // The slot where the numbered key waits, or -1.
    int waitingSlot(int number) const
    {
        const qint64 slot = m_lastQueued[size_t(number)] - m_firstSlotNumber;
        // A key never queued has -1, far below every slot still in use.
        return slot >= m_head && slot < m_slotCount ? int(slot) : -1;
    }
    // Appends a slot for the numbered key, which then waits in it.
    Slot &appendSlot(int number)
    {
        m_lastQueued[size_t(number)] = m_firstSlotNumber + m_slotCount;
        ++m_waiting;
        if (size_t(m_slotCount) == m_slots.size())
            m_slots.emplace_back();
        Slot &slot = m_slots[size_t(m_slotCount++)];
        slot.keyNumber = number;
        return slot;
    }
    // Fills the entry's kind and bytes with the first waiting value, reusing
    // the bytes when no observer kept them; `key` points at its key, which
    // stays where it is for the queue's life.
    bool takeFirst(_data &entry, const QString *&key, int &keyNumber);

    static constexpr int TakenSlot = -1;

    mutable QMutex m_mutex;
    // The waiting values in delivery order from m_head on; a taken value,
    // or a bit value that moved to the end, leaves its slot marked taken.
    // The slots are reused once all are taken: a screen of thousands of
    // tags pushes every value of a round, and must not allocate for each.
    std::vector<Slot> m_slots;
    int m_slotCount = 0;  // slots in use; those beyond keep their memory
    int m_head = 0;
    int m_waiting = 0;
    // Every key ever pushed has a number, and by number its key and where
    // it was last queued, counted over the queue's life (slot plus
    // m_firstSlotNumber), -1 when never: it waits while that slot is not
    // yet taken. Keys stay once seen, so a steady screen neither allocates
    // nor, pushing by number, looks its keys up.
    QHash<QString, int> m_keyNumbers;
    // A deque keeps every key in place as keys are added: the delivery
    // hands each on by reference, not as a copy per value.
    std::deque<QString> m_keys;
    std::vector<qint64> m_lastQueued;
    qint64 m_firstSlotNumber = 0;
    Communicator *m_link;
};

#endif // UPDATEQUEUE_H
