#ifndef MESSAGECENTERCLOCK_H
#define MESSAGECENTERCLOCK_H

#include <QObject>

// One of the message center's timers: the 100 ms step of the slide and the
// 6 s countdown to hiding.
class MessageCenterTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // (Re)starts from now.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

// Where the message center gets its timers: Qt's timers on the panel, the
// timers of a clock the test sets in tests.
class MessageCenterClock
{
public:
    virtual ~MessageCenterClock() = default;

    // A stopped timer, owned by `parent`.
    virtual MessageCenterTimer *createTimer(int intervalMs, bool singleShot, QObject *parent) = 0;

    // Makes QTimers; never null.
    static MessageCenterClock *system();
};

#endif // MESSAGECENTERCLOCK_H
