#include "packetblock.h"

#include <algorithm>

QString Seg::toString() const
{
    return QStringLiteral("(%1,%2,%3)").arg(first).arg(last).arg(length);
}

// --- time model --------------------------------------------------------------

int FATEKG::countTime0(const QList<int> &addresses)
{
    return 29 * addresses.size();
}

int FATEKG::countTime1(const QList<Seg> &segments)
{
    int time = 0;
    for (const Seg &segment : segments)
        time += 10 * segment.length + 19;
    return time;
}

double FATEKG::getFactor1(int length)
{
    return (10 * length + 19) / 29.0 / length;
}

// --- strategies --------------------------------------------------------------

namespace {

Seg addressSeg(int first, int length, int last = 0)
{
    return Seg{first, length, last};
}

} // namespace

QList<Seg> PacketBlock::getGreedyResult(const QList<int> &addresses, int, int window, int pairMode, double)
{
    QList<Seg> result;
    if (addresses.isEmpty())
        return result;
    int start = addresses.first();
    int second = start;
    int previous = start;
    int count = 1;
    for (int i = 1; i < addresses.size(); ++i) {
        const int address = addresses.at(i);
        if (address - start < window) {
            if (++count == 2)
                second = address;
            previous = address;
            continue;
        }
        if (count == 2 && pairMode != 1)
            result << addressSeg(start, 1) << addressSeg(second, 1);
        else
            result << addressSeg(start, previous - start + 1);
        start = previous = second = address;
        count = 1;
    }
    if (count == 2) {
        if (second == start + 1)
            result << addressSeg(start, 2);
        else if (pairMode == 1 && second - start <= 5)
            result << addressSeg(start, second - start + 1);
        else
            result << addressSeg(start, 1) << addressSeg(second, 1);
    } else {
        result << addressSeg(start, previous - start + 1);
    }
    return result;
}

QList<Seg> PacketBlock::getGreedy4Result(QList<int> addresses, int, int gap, int, bool splitAtEveryGap)
{
    std::sort(addresses.begin(), addresses.end());
    QList<Seg> result;
    if (addresses.isEmpty())
        return result;
    int start = addresses.first();
    int previous = start;
    int count = 1;
    qint64 excess = 0;
    for (int i = 1; i < addresses.size(); ++i) {
        const int current = addresses.at(i);
        ++count;
        const qint64 beyondGap = qint64(current) - previous - gap;
        if (beyondGap > 0)
            excess += beyondGap;
        const bool close = splitAtEveryGap ? beyondGap > 0 : 4 * qint64(gap) + count + 25 <= excess;
        if (close) {
            result << addressSeg(start, previous - start + 1, previous);
            start = current;
            count = 1;
            excess = 0;
        }
        previous = current;
    }
    result << addressSeg(start, previous - start + 1, previous);
    return result;
}

QList<Seg> PacketBlock::getGreedy3Result(QList<int> addresses, int maxSpan)
{
    std::sort(addresses.begin(), addresses.end());
    QList<Seg> result;
    if (addresses.isEmpty())
        return result;
    auto span = [&](int from, int to) { return addresses.at(to) - addresses.at(from) + 1; };

    // Runs of at most maxSpan addresses, in index form.
    QList<Seg> runs;
    int s = 0;
    for (int i = 1; i < addresses.size(); ++i) {
        if (s < 0) {
            s = i;
            continue;
        }
        const int width = span(s, i);
        if (width > maxSpan) {
            runs << Seg{s, span(s, i - 1), i - 1};
            s = i;
        } else if (width == maxSpan) {
            runs << Seg{s, width, i};
            s = -1;
        }
    }
    if (s >= 0)
        runs << Seg{s, span(s, addresses.size() - 1), addresses.size() - 1};

    // Runs used less than half are split where their density falls below it.
    for (const Seg &run : qAsConst(runs)) {
        if (double(run.last - run.first + 1) / run.length >= 0.5) {
            result << addressSeg(addresses.at(run.first), run.length);
            continue;
        }
        int f = run.first;
        for (int j = f; j <= run.last; ++j) {
            if (double(j - f + 1) / span(f, j) < 0.5) {
                result << addressSeg(addresses.at(f), span(f, j - 1));
                f = j;
            }
        }
        result << addressSeg(addresses.at(f), span(f, run.last));
    }
    return result;
}

QVector<Rank> PacketBlock::getRankList(const QList<int> &addresses, int window)
{
    QVector<Rank> ranks(addresses.size());
    int end = 0;
    for (int i = 0; i < addresses.size(); ++i) {
        end = qMax(end, i);
        while (end + 1 < addresses.size() && addresses.at(end + 1) - addresses.at(i) + 1 <= window)
            ++end;
        Rank &rank = ranks[i];
        rank.address = addresses.at(i);
        rank.lastIndex = end;
        rank.count = end - i + 1;
        rank.score = double(rank.count) / window;
    }
    return ranks;
}

QList<Seg> PacketBlock::getBlockedList(QList<int> addresses, double minScore, int window)
{
    QList<Seg> result;
    while (!addresses.isEmpty()) {
        const QVector<Rank> ranks = getRankList(addresses, window);
        int best = -1;
        for (int i = 0; i < ranks.size(); ++i) {
            if (ranks.at(i).score > minScore && (best < 0 || ranks.at(i).score > ranks.at(best).score))
                best = i;
        }
        if (best < 0)
            break;
        const Rank &picked = ranks.at(best);
        result << addressSeg(picked.address, addresses.at(picked.lastIndex) - picked.address + 1);
        addresses.erase(addresses.begin() + best, addresses.begin() + picked.lastIndex + 1);
    }
    for (int address : qAsConst(addresses))
        result << addressSeg(address, 1);
    return result;
}
