#include "localmoments.h"

#include <QDateTime>

#include <algorithm>

namespace LocalMoments {

namespace {

// The zone's offset, ms, at about the instant a face stands for.
qint64 offsetNear(qint64 ms)
{
    return qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
}

} // namespace

qint64 faceMs(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

qint64 faceAt(qint64 ms)
{
    return ms + offsetNear(ms);
}

QList<qint64> instantsOf(qint64 face)
{
    // Offsets change at most twice a year: a day either side sees both.
    const qint64 before = offsetNear(face - DayMs);
    const qint64 after = offsetNear(face + DayMs);
    QList<qint64> instants;
    for (qint64 offset : {before, after}) {
        const qint64 instant = face - offset;
        if (faceAt(instant) == face && !instants.contains(instant))
            instants.append(instant);
    }
    if (instants.isEmpty() && after > before) {
        // A skipped hour: the first instant whose face is past this one.
        qint64 low = face - after;  // shows a face before
        qint64 high = face - before; // shows a face past
        while (high - low > 1000) {
            const qint64 middle = low + (high - low) / 2000 * 1000;
            if (faceAt(middle) >= face)
                high = middle;
            else
                low = middle;
        }
        instants.append(high);
    }
    if (instants.isEmpty())
        instants.append(face - after);
    std::sort(instants.begin(), instants.end());
    return instants;
}

qint64 firstInstant(qint64 face)
{
    return instantsOf(face).first();
}

Span span(qint64 startFace, qint64 endFace)
{
    const qint64 length = endFace - startFace;
    Span best;
    qint64 bestMiss = -1;
    for (qint64 start : instantsOf(startFace)) {
        for (qint64 end : instantsOf(endFace)) {
            const qint64 miss = qAbs(end - start - length);
            if (end > start && (bestMiss < 0 || miss < bestMiss)) {
                best = {start, end};
                bestMiss = miss;
            }
        }
    }
    return best;
}

} // namespace LocalMoments
