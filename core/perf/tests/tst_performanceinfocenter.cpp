#include "performanceinfocenter.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct Snap
{
    long long milliseconds;
    QString name;
};

// Reads context() back into its snaps; the text must be exactly a run of
// "<ms> -- <name> <br>" entries.
QList<Snap> parseContext(const QString &context)
{
    static const QRegularExpression entry(QStringLiteral("(\\d+) -- (.*?) <br>"));
    QList<Snap> snaps;
    int consumed = 0;
    auto it = entry.globalMatch(context);
    while (it.hasNext()) {
        const auto match = it.next();
        EXPECT_EQ(match.capturedStart(), consumed) << "text between entries";
        consumed = match.capturedEnd();
        snaps.append({match.captured(1).toLongLong(), match.captured(2)});
    }
    EXPECT_EQ(consumed, context.length()) << "trailing text";
    return snaps;
}

} // namespace

TEST(PerformanceInfoCenter, IsOneObjectWithoutParent)
{
    EXPECT_EQ(PerformanceInfoCenter::instance(), PerformanceInfoCenter::instance());
    EXPECT_EQ(PerformanceInfoCenter::instance()->parent(), nullptr);
}

TEST(PerformanceInfoCenter, SnapsMeasureFromThePreviousSnap)
{
    PerformanceInfoCenter recorder;
    QElapsedTimer total;
    total.start();
    recorder.countStart();
    QThread::msleep(40);
    recorder.addTimeSnap(QStringLiteral("stop read thread 1"));
    recorder.addTimeSnap(QStringLiteral("stop read thread 2"));
    const qint64 elapsed = total.elapsed();

    const QList<Snap> snaps = parseContext(recorder.context());
    ASSERT_EQ(snaps.count(), 2);
    EXPECT_EQ(snaps.at(0).name, QStringLiteral("stop read thread 1"));
    EXPECT_GE(snaps.at(0).milliseconds, 40);
    EXPECT_EQ(snaps.at(1).name, QStringLiteral("stop read thread 2"));
    EXPECT_LE(snaps.at(0).milliseconds + snaps.at(1).milliseconds, elapsed + 1);
}

TEST(PerformanceInfoCenter, CountStartEmptiesAndLaterSnapsAppend)
{
    PerformanceInfoCenter recorder;
    recorder.countStart();
    EXPECT_TRUE(recorder.context().isEmpty());
    recorder.addTimeSnap(QStringLiteral("a"));
    recorder.addTimeSnap(QStringLiteral("b"));
    recorder.addTimeSnap(QStringLiteral("c"));
    const QList<Snap> snaps = parseContext(recorder.context());
    ASSERT_EQ(snaps.count(), 3);
    EXPECT_EQ(snaps.at(2).name, QStringLiteral("c"));

    recorder.countStart();
    recorder.addTimeSnap(QStringLiteral("fresh"));
    const QList<Snap> restarted = parseContext(recorder.context());
    ASSERT_EQ(restarted.count(), 1);
    EXPECT_EQ(restarted.first().name, QStringLiteral("fresh"));
}

TEST(PerformanceInfoCenter, SnapBeforeAnyStartMeasuresFromCreation)
{
    QElapsedTimer sinceCreation;
    sinceCreation.start();
    PerformanceInfoCenter recorder;
    QThread::msleep(20);
    recorder.addTimeSnap(QStringLiteral("early"));
    const QList<Snap> snaps = parseContext(recorder.context());
    ASSERT_EQ(snaps.count(), 1);
    EXPECT_GE(snaps.first().milliseconds, 20);
    EXPECT_LE(snaps.first().milliseconds, sinceCreation.elapsed() + 1);
}

TEST(PerformanceInfoCenter, NamesAreShownAsTheyStand)
{
    const QStringList names = {"step %1", "%2 of %1", "100%", "%L1"};
    PerformanceInfoCenter recorder;
    recorder.countStart();
    for (const QString &name : names)
        recorder.addTimeSnap(name);
    QStringList shown;
    for (const Snap &snap : parseContext(recorder.context()))
        shown.append(snap.name);
    EXPECT_EQ(shown, names);
}
