// The hardware clock: the weekday formula, the once-a-second reading and
// the stand-in of a machine without an RTC device.
#include "clock.h"
#include "krtc.h"
#include "wallclockoffset.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

tm dateOf(int year, int month, int day)
{
    // tm counts years from 1900 and months from 0, so 6 May 2024 is stored as 124, 4, 6. The other
    // fields stay 0, tm_wday included.
    tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    return time;
}

QDateTime dateTimeOf(const tm &time)
{
    return QDateTime(QDate(time.tm_year + 1900, time.tm_mon + 1, time.tm_mday),
                     QTime(time.tm_hour, time.tm_min, time.tm_sec));
}

TEST(KRtcWeekday, GivesTheCalendarWeekdayWithSundayAsZero)
{
    const struct
    {
        int year, month, day, weekday;
    } cases[] = {{2024, 1, 1, 1}, {2024, 3, 1, 5}, {2023, 12, 25, 1}, {2000, 2, 29, 2},
                 {1921, 1, 1, 6}, {2099, 12, 31, 4}, {2026, 12, 18, 5}};
    for (const auto &c : cases) {
        const tm time = dateOf(c.year, c.month, c.day);
        EXPECT_EQ(KRtc::weekday(&time), c.weekday) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(KRtcWeekday, HoldsForEveryDateFrom1921To2099)
{
    for (QDate date(1921, 1, 1); date <= QDate(2099, 12, 31); date = date.addDays(1)) {
        const tm time = dateOf(date.year(), date.month(), date.day());
        // QDate numbers Monday 1 to Sunday 7; the remainder by 7 turns Sunday into 0 and leaves
        // the rest. ASSERT stops at the first wrong date instead of reporting thousands.
        ASSERT_EQ(KRtc::weekday(&time), date.dayOfWeek() % 7) << qPrintable(date.toString(Qt::ISODate));
    }
}

TEST(KRtcWeekday, AMonthOutsideTheYearHasNoWeekday)
{
    // tm_mon runs from 0 to 11, so these are the nearest values outside on either side.
    for (int month : {-1, 12}) {
        tm time = dateOf(2024, 1, 1);
        time.tm_mon = month;
        EXPECT_EQ(KRtc::weekday(&time), -1) << month;
    }
}

// A device that counts its reads and answers with a minute that moves on
// with each read.
class CountingRtc : public RtcDevice
{
public:
    int read(tm *time) override
    {
        ++reads;
        // A failing read is still counted, but leaves the caller's time untouched.
        if (fail)
            return -1;
        *time = dateOf(2024, 5, 6);
        time->tm_hour = 10;
        // The minute is the number of the read, so tm_min tells a test which read a reading came
        // from.
        time->tm_min = reads;
        return 0;
    }
    int set(const tm &time) override
    {
        // The minute is noted even when the set is then refused.
        sets.append(time.tm_min);
        return fail ? -1 : 0;
    }

    int reads = 0;
    QList<int> sets;
    bool fail = false;
};

class KRtcTest : public ::testing::Test
{
protected:
    // The start lies 100 ms into a second, which leaves 899 ms before the device may be asked
    // again.
    SteppedClock clock{QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0, 100))};
    CountingRtc device;
};

TEST_F(KRtcTest, TheDeviceIsReadAtMostOncePerSecond)
{
    KRtc rtc(&device);
    // The constructor already takes the first reading.
    EXPECT_EQ(device.reads, 1);
    tm time{};
    EXPECT_EQ(rtc.read(&time), 1);
    clock.advance(850);  // 10:00:00.950
    EXPECT_EQ(rtc.read(&time), 1);
    EXPECT_EQ(device.reads, 1);
    EXPECT_EQ(time.tm_min, 1);
    // 100 + 850 + 50 ms makes exactly 10:00:01.000, so the first of the two reads below asks the
    // device and the second reuses its answer.
    clock.advance(50);  // the next second
    rtc.read(&time);
    rtc.read(&time);
    EXPECT_EQ(device.reads, 2);
    EXPECT_EQ(time.tm_min, 2);
    EXPECT_EQ(time.tm_hour, 10);
    EXPECT_EQ(time.tm_mday, 6);
}

// No read after a set gives the reading from before it, also within the
// second: a PLC that sets the clock field by field builds on the time set.
TEST_F(KRtcTest, ASetTimeIsReadBackAtOnce)
{
    KRtc rtc(&device);
    tm wanted = dateOf(2025, 1, 2);
    wanted.tm_min = 42;
    EXPECT_EQ(rtc.set(wanted), 0);
    EXPECT_EQ(device.sets, QList<int>{42});
    tm time{};
    rtc.read(&time);
    EXPECT_EQ(device.reads, 2);
    // Minute 2 marks the device's second read. It is not the 42 handed to set(), because this
    // device ignores what it is told: the time set is read back from the device, not kept from the
    // argument.
    EXPECT_EQ(time.tm_min, 2);
    device.fail = true;
    EXPECT_EQ(rtc.set(wanted), -1);
    rtc.read(&time);
    EXPECT_EQ(device.reads, 2) << "a set refused keeps the reading";
}

TEST_F(KRtcTest, AFailedReadKeepsTheLastReadingAndWaitsForTheNextSecond)
{
    KRtc rtc(&device);
    device.fail = true;
    clock.advance(1000);
    tm time{};
    // The read still gives 1, as the reading of the constructor is there to hand out.
    EXPECT_EQ(rtc.read(&time), 1);
    EXPECT_EQ(time.tm_min, 1);
    rtc.read(&time);
    // The failed try counts for its second, so the second call did not ask the device again.
    EXPECT_EQ(device.reads, 2);
    EXPECT_EQ(rtc.set(time), -1);
}

TEST_F(KRtcTest, TheTimeValueIsTheReadingAsLocalTimeWithTheClocksMicroseconds)
{
    KRtc rtc(&device);
    clock.advance(234);  // 10:00:00.334
    timeval value{};
    EXPECT_EQ(rtc.readTimeVal(&value), 1);
    // The seconds come from the device's reading, whose minute is 1 after one read, and not from
    // the clock, which stands at 10:00:00. Only the fraction is the clock's: 334 ms are 334000
    // microseconds.
    EXPECT_EQ(qint64(value.tv_sec), QDateTime(QDate(2024, 5, 6), QTime(10, 1)).toSecsSinceEpoch());
    EXPECT_EQ(value.tv_usec, 334000);
}

TEST_F(KRtcTest, TheStandInMovesThePanelWallClockToATimeSet)
{
    StandInRtc standIn;
    KRtc rtc(&standIn);
    tm time{};
    rtc.read(&time);
    EXPECT_EQ(dateTimeOf(time), QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    EXPECT_EQ(time.tm_wday, 1);

    tm wanted = dateOf(2030, 7, 15);
    wanted.tm_hour = 23;
    wanted.tm_min = 59;
    wanted.tm_sec = 58;
    EXPECT_EQ(rtc.set(wanted), 0);
    // Three seconds after 23:59:58 is 00:00:01 of the next day, so the date and the weekday must
    // move on as well.
    clock.advance(3000);
    rtc.read(&time);
    EXPECT_EQ(dateTimeOf(time), QDateTime(QDate(2030, 7, 16), QTime(0, 0, 1)));
    EXPECT_EQ(time.tm_wday, 2);
    // Every reader of the panel's wall clock sees the time set; the
    // machine's own clock was not touched.
    EXPECT_EQ(clock.currentDateTime(), QDateTime(QDate(2030, 7, 16), QTime(0, 0, 1)));
    // Taking the offset off the panel's time leads back to the day the clock started on.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(clock.wallMs() - WallClockOffset::offsetMs()).date(), QDate(2024, 5, 6));
}

} // namespace
