#ifndef CLOCKDEADLINE_H
#define CLOCKDEADLINE_H

#include <QtGlobal>

class QMutex;
class QWaitCondition;

// A time limit on the installed clock (Clock), so that a test's stepped
// clock decides when a wait gives up. Waits go in short real-time slices
// and look at the clock between them.
class ClockDeadline
{
public:
    static constexpr int SliceMs = 10;

    explicit ClockDeadline(qint64 ms);

    bool hasExpired() const;
    // One slice on `condition`, `mutex` locked by the caller.
    void waitSlice(QWaitCondition &condition, QMutex &mutex) const;

private:
    qint64 m_deadline;
};

#endif // CLOCKDEADLINE_H
