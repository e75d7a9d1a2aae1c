#ifndef LOCALMOMENTS_H
#define LOCALMOMENTS_H

#include <QDate>
#include <QList>
#include <QTime>

// Moments given as a local date and clock time, as a panel's schedules and
// daily jobs give them, turned into instants of the wall clock. A clock face
// is the local date and time read as if it were UTC, in milliseconds: faces
// follow each other without the jumps of daylight saving, so that a window
// or a daily moment is laid out on them and only then placed in time.
namespace LocalMoments {

constexpr qint64 DayMs = 86400000;

// The face of `date` at `time`.
qint64 faceMs(const QDate &date, const QTime &time);
// The face the local clock shows at the instant `ms` (since 1970 UTC).
qint64 faceAt(qint64 ms);

// The instants at which the local clock shows `face`, earliest first: one,
// two in the hour an autumn change repeats, and in the hour a spring change
// skips the first instant past it (its clock time never comes).
QList<qint64> instantsOf(qint64 face);
// The first of them.
qint64 firstInstant(qint64 face);

// A stretch of time between two faces: [startMs, endMs).
struct Span
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    bool isValid() const { return endMs > startMs; }
};
// From the clock showing `startFace` until it shows `endFace`, as long as
// the faces say where a repeated hour leaves the choice (a window around
// an autumn change lasts its clock length, not an hour more); a face in a
// skipped hour is the first instant past it.
Span span(qint64 startFace, qint64 endFace);

} // namespace LocalMoments

#endif // LOCALMOMENTS_H
