#ifndef HUSTOVERFLOWWORKER_H
#define HUSTOVERFLOWWORKER_H

#include <QObject>

#include <atomic>

// Tells the operator, on the GUI thread, that a screen needs more double
// words than one controller request carries. One box at a time: a request
// that comes while one is shown or queued is dropped.
class HustOverflowWorker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // True when no box is shown or queued; it then counts as queued.
    bool claim() { return !m_showing.exchange(true); }
    bool isShowing() const { return m_showing; }

public slots:
    // Shows the box over the current screen and returns once it is closed
    // or the application ends. Without a screen controller the box cannot
    // be placed: it goes at once, and no later box is shown.
    void showOverflowMsg(int num);

private:
    std::atomic<bool> m_showing{false};
};

#endif // HUSTOVERFLOWWORKER_H
