// A daily moment against a wall clock set either way, over midnight and
// across both daylight-saving changes of a European zone.
#include "dailymoment.h"
#include "localmoments.h"
#include "localzone.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QDateTime utc(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
    time.setTimeSpec(Qt::UTC);
    return time.toLocalTime();
}

QDateTime local(const QString &text)
{
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
}

// The times at which the moment was due, checked at each of `times`.
QStringList dueAt(DailyMoment &moment, const QList<QDateTime> &times)
{
    QStringList due;
    for (const QDateTime &now : times) {
        if (moment.takeDue(now))
            due << now.toString("MM-dd hh:mm:ss");
    }
    return due;
}

} // namespace

TEST(DailyMoment, RunsOnceForEachDateWhoseTimeThePanelClockPassed)
{
    DailyMoment moment(QTime(8, 30));
    const QList<QDateTime> times{
        local("2024-06-03 09:00:00"), // the first check: today's time has passed already
        local("2024-06-04 08:29:59"), local("2024-06-04 08:30:00"), local("2024-06-04 08:30:00"),
        local("2024-06-04 08:29:50"), local("2024-06-04 08:30:10"), // set back over it: not again
        local("2024-06-04 23:59:59"), local("2024-06-05 11:00:00"), // set forward over it: caught up
        local("2024-06-08 12:00:00"),                               // over three dates: once
        local("2024-06-05 12:00:00"), local("2024-06-08 12:00:01"), // back days and forward again
        local("2024-06-09 08:30:00")};
    EXPECT_EQ(dueAt(moment, times),
              (QStringList{"06-04 08:30:00", "06-05 11:00:00", "06-08 12:00:00", "06-09 08:30:00"}));
}

// A panel that started after the time with its clock fast, then set back
// before it: the date never ran, so it runs when the time comes, once.
TEST(DailyMoment, ADateThatHadPassedAtTheStartRunsWhenTheClockIsSetBackBeforeItsTime)
{
    const QList<QDateTime> afterTheStart{
        local("2024-06-03 11:59:00"), // set back before the time
        local("2024-06-03 12:00:10"), local("2024-06-03 11:59:55"), local("2024-06-03 12:00:30"),
        local("2024-06-02 12:30:00"), local("2024-06-03 12:30:00")}; // back a day over a date that ran
    DailyMoment started(QTime(12, 0));
    started.start(local("2024-06-03 15:41:00"));
    EXPECT_EQ(dueAt(started, afterTheStart), QStringList{"06-03 12:00:10"});
    DailyMoment firstCall(QTime(12, 0));
    EXPECT_FALSE(firstCall.takeDue(local("2024-06-03 15:41:00")));
    EXPECT_EQ(dueAt(firstCall, afterTheStart), QStringList{"06-03 12:00:10"});
}

TEST(DailyMoment, TellsHowLongUntilItIsNextDue)
{
    DailyMoment moment(QTime(0, 0, 30));
    const QDateTime before = local("2024-06-03 23:59:50");
    moment.takeDue(before);
    EXPECT_EQ(moment.msecsToNext(before), 40000);
    EXPECT_EQ(moment.msecsToNext(local("2024-06-04 00:00:31")), 0) << "due and not yet taken";
}

TEST(DailyMoment, DaylightSavingNeitherSkipsNorRepeatsADate)
{
    LocalZone berlin("Europe/Berlin");
    // 02:30 does not exist on 28 March 2027: due at 03:00 CEST (01:00 UTC).
    DailyMoment spring(QTime(2, 30));
    spring.takeDue(utc("2027-03-28 00:59:59"));
    EXPECT_FALSE(spring.takeDue(utc("2027-03-28 00:59:59")));
    EXPECT_TRUE(spring.takeDue(utc("2027-03-28 01:00:00")));
    // 02:30 comes twice on 31 October 2027: due the first time only.
    DailyMoment autumn(QTime(2, 30));
    QList<QDateTime> times;
    for (int minute = 0; minute <= 180; ++minute)
        times << utc("2027-10-30 23:00:00").addSecs(minute * 60);
    EXPECT_EQ(dueAt(autumn, times), QStringList{"10-31 02:30:00"});
    EXPECT_EQ(autumn.msecsToNext(utc("2027-10-31 02:00:00")), 23 * 3600 * 1000LL + 30 * 60 * 1000);
}

TEST(LocalMoments, AWindowAroundADaylightSavingChangeLastsItsClockTime)
{
    LocalZone berlin("Europe/Berlin");
    const auto face = [](const char *text) {
        return LocalMoments::faceMs(QDate::fromString(QString(text).left(10), "yyyy-MM-dd"),
                                    QTime::fromString(QString(text).mid(11), "hh:mm:ss"));
    };
    const auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString("hh:mm:ss"); };
    // Autumn: 02:59:45 comes twice; the 30 s window is the one in the repeated hour.
    LocalMoments::Span span = LocalMoments::span(face("2027-10-31 02:59:45"), face("2027-10-31 03:00:15"));
    EXPECT_EQ(at(span.startMs) + " " + at(span.endMs), "01:59:45 02:00:15");
    // Spring: an end in the skipped hour is the first moment past it.
    span = LocalMoments::span(face("2027-03-28 01:30:00"), face("2027-03-28 02:30:00"));
    EXPECT_EQ(at(span.startMs) + " " + at(span.endMs), "00:30:00 01:00:00");
    EXPECT_EQ(LocalMoments::instantsOf(face("2027-07-01 12:00:00")).size(), 1);
}
