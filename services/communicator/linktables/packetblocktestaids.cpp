// The planner's test aids: the exhaustive reference search, random address
// lists and the plan printout.

#include "packetblock.h"

#include <QDebug>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The best result of the exhaustive search, kept between calls.
int bestCount = INT_MAX;
QList<QList<Seg>> bestPlan;

// The packets one candidate needs: each address takes the first packet
// that holds it, scanning in order and stopping past it.
QList<Seg> usedPackets(const QList<int> &addresses, QList<Seg> packets)
{
    QList<Seg> used;
    for (int address : addresses) {
        for (int i = 0; i < packets.size(); ++i) {
            const Seg &packet = packets.at(i);
            if (packet.first > address)
                break;
            if (address < packet.first + packet.length) {
                used << packets.takeAt(i);
                break;
            }
        }
    }
    return used;
}

void consider(const QList<int> &addresses, const QList<Seg> &packets)
{
    const QList<Seg> used = usedPackets(addresses, packets);
    if (used.size() < bestCount) {
        bestCount = used.size();
        bestPlan = {used};
    }
}

// The maximal runs of equal digits of `pattern`, digit 0 first; empty when
// a run is longer than `maxRun`.
QList<Seg> runsOf(const QVector<char> &pattern, int maxRun)
{
    QList<Seg> runs;
    int start = 0;
    for (int i = 1; i <= pattern.size(); ++i) {
        if (i < pattern.size() && pattern.at(i) == pattern.at(start))
            continue;
        if (i - start > maxRun)
            return {};
        runs << Seg{start, i - start, 0};
        start = i;
    }
    return runs;
}

} // namespace

QList<QList<Seg>> PacketBlock::checkBurstResult(const QList<int> &addresses, int range, int maxRun, double)
{
    bestCount = INT_MAX;
    if (range <= 0) {
        consider(addresses, {Seg{0, 1, 0}});
        return bestPlan;
    }
    if (range == 1) {
        consider(addresses, {Seg{0, 1, 0}});
        return bestPlan;
    }
    QVector<char> pattern(range, 0);
    for (;;) {
        int digit = 0;
        while (digit < range && pattern[digit] == 1)
            pattern[digit++] = 0;
        if (digit == range)
            break;  // every pattern up to all ones is done
        pattern[digit] = 1;
        const QList<Seg> packets = runsOf(pattern, maxRun);
        if (!packets.isEmpty())
            consider(addresses, packets);
    }
    return bestPlan;
}

QList<int> PacketBlock::getRandom(int range, int count)
{
    std::srand(unsigned(QTime::currentTime().msec()));
    QSet<int> values;
    while (values.size() < count) {
        const int v = int(std::rand() % 32768 / 32767.0 * range);
        if (v >= range || v < 0) {
            qDebug() << "rand error" << v;
            continue;
        }
        values.insert(v);
    }
    QList<int> sorted = values.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void PacketBlock::printLog1(const QList<int> &addresses, const QList<Seg> &segments)
{
    QStringList numbers;
    for (int address : addresses)
        numbers << QString::number(address);
    qDebug() << QStringLiteral("[%1]").arg(numbers.join(QLatin1Char(',')));
    for (const Seg &segment : segments) {
        QString line = segment.toString() + QLatin1Char(' ')
                       + QString::asprintf("%g", double(segment.last - segment.first + 1) / segment.length)
                       + QStringLiteral(" - ");
        for (int i = segment.first; i <= segment.last && i < addresses.size(); ++i)
            line += QLatin1Char(' ') + QString::number(addresses.at(i));
        qDebug() << line;
    }
}
