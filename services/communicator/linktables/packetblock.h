#ifndef PACKETBLOCK_H
#define PACKETBLOCK_H

#include <QList>
#include <QString>
#include <QVector>

// One read packet: a run of consecutive addresses read in one request. In
// address form `first` is the first address and `last` the last; in index
// form both are indexes into the planned address list. `length` is always
// the number of addresses covered, last minus first address plus one.
struct Seg
{
    int first = 0;
    int length = 0;
    int last = 0;

    QString toString() const;
    bool operator==(const Seg &other) const
    {
        return first == other.first && length == other.length && last == other.last;
    }
};

// One position of a rank list: the packet of at most `window` addresses
// that starts at `address`, and how densely it is used.
struct Rank
{
    int address = 0;
    double score = 0;
    int lastIndex = 0;
    int count = 0;
};

// The time model of packet reads, in abstract units: a single read costs
// 29, a packet of n addresses 10 n + 19.
class FATEKG
{
public:
    static int countTime0(const QList<int> &addresses);
    static int countTime1(const QList<Seg> &segments);
    // The time per address of one packet of `length` relative to single reads.
    static double getFactor1(int length);
};

// Plans how a list of device addresses is read in packets. Everything is a
// pure function of its arguments, except the exhaustive search, which keeps
// its best result between calls.
class PacketBlock
{
public:
    // Fixed-window grouping, in the order given. A group of two far apart
    // addresses is read as two singles unless `pairMode` is 1.
    static QList<Seg> getGreedyResult(const QList<int> &addresses, int, int window, int pairMode, double);
    // Gap-driven grouping: a packet closes where the distance to the
    // previous address exceeds `gap` (or, without `splitAtEveryGap`, once the
    // excess over the gaps outweighs a packet).
    static QList<Seg> getGreedy4Result(QList<int> addresses, int, int gap, int, bool splitAtEveryGap);
    // Packets spanning at most `maxSpan` addresses; a packet used less than
    // half is split where its density falls below a half.
    static QList<Seg> getGreedy3Result(QList<int> addresses, int maxSpan);
    // For a strictly ascending list: the packet of at most `window`
    // addresses starting at each position, scored by its density.
    static QVector<Rank> getRankList(const QList<int> &addresses, int window);
    // Best-first: the densest packets above `minScore`, then the singles left.
    static QList<Seg> getBlockedList(QList<int> addresses, double minScore, int window);

    // Test aids: the plan with the fewest packets of at most `maxRun`
    // addresses over 0 .. range - 1, found by trying every cut (2^range).
    static QList<QList<Seg>> checkBurstResult(const QList<int> &addresses, int range, int maxRun, double);
    // `count` distinct random values below `range`, ascending.
    static QList<int> getRandom(int range, int count);
    // Writes the addresses and the plan (in index form) to the debug output.
    static void printLog1(const QList<int> &addresses, const QList<Seg> &segments);
};

#endif // PACKETBLOCK_H
