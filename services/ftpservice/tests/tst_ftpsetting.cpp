// The FTP settings stream and the clock of the daily upload.
#include "clock.h"
#include "ftpsetting.h"
#include "ftpsettingstream.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(FtpSetting, ReadsEveryFieldAndNormalisesTheRemoteFolder)
{
    FtpSettingStream stream;
    stream.dailyUpload = true;
    stream.dailyTime = "07:30:15";
    stream.hosts = QStringList{"10.0.0.5", "ftp.example.com:2121"};
    stream.serverEnabled = true;
    // Backslashes turn into slashes first, then a closing slash is added where none is. "\"
    // therefore becomes "/" and gets no second one, and an empty folder stays empty.
    const QList<QPair<QString, QString>> folders = {
        {"upload\\data", "upload/data/"}, {"up/", "up/"}, {"", ""}, {"\\", "/"}};
    for (const auto &folder : folders) {
        stream.remoteFolder = folder.first;
        FtpSetting setting;
        setting.load(stream.bytes());
        EXPECT_EQ(setting.remoteFolder(), folder.second) << folder.first.toStdString();
        // The group, the upload user and the upload types are not set above: the expected values
        // are the stream's defaults.
        EXPECT_EQ(setting.userGroup(), "FTP");
        EXPECT_TRUE(setting.dailyUpload());
        EXPECT_EQ(setting.dailyTime(), QTime(7, 30, 15));
        EXPECT_EQ(setting.uploadUser(), "operator");
        EXPECT_EQ(setting.uploadTypes(), 3);
        EXPECT_EQ(setting.hosts(), stream.hosts);
        EXPECT_TRUE(setting.serverEnabled());
    }
}

TEST(FtpSetting, AShortStreamKeepsWhatItHoldsAndEmptiesTheRest)
{
    struct Case
    {
        const char *name;
        int hostCount;
        QStringList hosts;
        // How many fields are written before the stream is cut: 5 ends after the upload types, 6
        // after the hosts.
        int fields;
        QStringList expectedHosts;
    };
    // The host count cannot be trusted to match the data. With 5 told and 2 held, reading stops
    // after the two. Where nothing follows the count, the first read yields one empty host and no
    // more are tried, whether the count is 1 or 3.
    const Case cases[] = {
        {"ends after the upload types", -1, {"a"}, 5, {}},
        {"counts 5 hosts but holds 2", 5, {"a", "b"}, 6, {"a", "b"}},
        {"ends right after a host count of 1", 1, {}, 6, {""}},
        {"ends right after a host count of 3", 3, {}, 6, {""}},
    };
    for (const Case &c : cases) {
        FtpSettingStream stream;
        stream.hostCount = c.hostCount;
        stream.hosts = c.hosts;
        stream.serverEnabled = true;
        stream.remoteFolder = "up";
        FtpSetting setting;
        // The server flag and the folder are set to values other than the empty ones, so the
        // checks below show that fields past the cut are emptied.
        setting.load(stream.bytes(c.fields));
        EXPECT_EQ(setting.hosts(), c.expectedHosts) << c.name;
        EXPECT_FALSE(setting.serverEnabled()) << c.name;
        EXPECT_EQ(setting.remoteFolder(), "") << c.name;
        EXPECT_EQ(setting.uploadTypes(), 3) << c.name;
    }
    FtpSetting empty;
    empty.load(QByteArray());
    EXPECT_EQ(empty.userGroup(), "");
    EXPECT_FALSE(empty.dailyUpload());
    EXPECT_TRUE(empty.dailyTime().isNull());
    EXPECT_EQ(empty.uploadTypes(), 0);
}

TEST(FtpSetting, ReadsTheDailyTimeFromItsFixedCharacters)
{
    // Hours, minutes and seconds are read from fixed places, and the separators are not checked.
    // The digits after the tenth place are a fraction: ".5" is 500 ms, ".1234" is cut to 123 and
    // ".9999" to 999 without rounding up. "8:00:00" lacks a digit, so every place is shifted and
    // the time is null.
    const QList<QPair<QString, QTime>> cases = {
        {"08:00:00", QTime(8, 0)},           {"23.59.59", QTime(23, 59, 59)},
        {"08:00:00.5", QTime(8, 0, 0, 500)}, {"12:30:15.1234", QTime(12, 30, 15, 123)},
        {"12:30:15.9999", QTime(12, 30, 15, 999)}, {"12:30:15.x", QTime(12, 30, 15)},
        {"8:00:00", QTime()},                {"25:00:00", QTime()},
        {"ab:00:00", QTime()},               {"", QTime()}};
    for (const auto &c : cases)
        EXPECT_EQ(FtpSetting::parseDailyTime(c.first), c.second) << c.first.toStdString();
}

// A setting whose clock is the stepped clock's time of day.
class DailyTimerTest : public ::testing::Test
{
protected:
    void load(const QString &dailyTime, bool dailyUpload = true)
    {
        FtpSettingStream stream;
        stream.dailyUpload = dailyUpload;
        stream.dailyTime = dailyTime;
        setting.load(stream.bytes());
        setting.setClockSource([this] { return clock.currentDateTime(); });
    }
    // Moves the clock on in steps of a second.
    void runFor(int seconds)
    {
        // Small steps let each poll see the time it would on a running clock; one large jump would
        // show the setting only the end.
        for (int i = 0; i < seconds; ++i)
            clock.advance(1000);
    }

    // Declared before the setting, whose clock source refers to it, so it is destroyed after the
    // setting and its timer.
    SteppedClock clock{QDateTime(QDate(2024, 3, 4), QTime(7, 57, 58))};
    FtpSetting setting;
    QSignalSpy uploads{&setting, &FtpSetting::timeToUpload};
};

TEST_F(DailyTimerTest, PollsAMinuteApartThenEverySecondAndFiresOnceAtTheTime)
{
    load("08:00:00");
    setting.startAlarm();
    EXPECT_EQ(setting.timerInterval(), FtpSetting::StartIntervalMs);
    runFor(2); // 07:58:00
    // Two minutes are left at this first poll, so the next one may wait a minute. With 60 seconds
    // left at 07:59:00 the polls turn to every second.
    EXPECT_EQ(setting.timerInterval(), FtpSetting::MinuteIntervalMs);
    runFor(60); // 07:59:00, a minute before
    EXPECT_EQ(setting.timerInterval(), FtpSetting::SecondIntervalMs);
    runFor(59); // 07:59:59
    EXPECT_EQ(uploads.count(), 0);
    runFor(1); // 08:00:00
    EXPECT_EQ(uploads.count(), 1);
    runFor(1); // 08:00:01
    EXPECT_EQ(setting.timerInterval(), FtpSetting::MinuteIntervalMs);
    runFor(3600);
    EXPECT_EQ(uploads.count(), 1);
    // The next day's approach fires again.
    runFor(24 * 3600 - 3600);
    // 3600 and 82800 seconds after 08:00:01 it is 08:00:01 of the next day, just past the daily
    // time.
    EXPECT_EQ(uploads.count(), 2);
}

TEST_F(DailyTimerTest, ATimeJustAfterMidnightIsApproachedAcrossIt)
{
    clock.setWallTime(QDateTime(QDate(2024, 3, 4), QTime(23, 59, 48)));
    load("00:00:30");
    setting.startAlarm();
    runFor(2); // 23:59:50
    // From 23:59:50 to 00:00:30 are 40 seconds when counted across midnight, less than a minute,
    // so the polls come every second already.
    EXPECT_EQ(setting.timerInterval(), FtpSetting::SecondIntervalMs);
    runFor(39);
    EXPECT_EQ(uploads.count(), 0);
    runFor(1); // 00:00:30
    EXPECT_EQ(uploads.count(), 1);
}

// The panel clock set over the daily time: forward, the upload is caught up
// at the next poll; back, the date that had its upload gets no second one;
// a day on, the next date gets its own.
TEST_F(DailyTimerTest, AClockSetOverTheTimeSendsEachDateOnce)
{
    load("08:00:00");
    setting.startAlarm();
    runFor(2); // 07:58:00
    clock.setWallTime(QDateTime(QDate(2024, 3, 4), QTime(9, 30, 0)));
    // The next poll after the jump may be a full minute away, so the run has to last that long.
    runFor(60);
    EXPECT_EQ(uploads.count(), 1);
    clock.setWallTime(QDateTime(QDate(2024, 3, 4), QTime(7, 59, 30)));
    // The clock passes 08:00:00 of the same date a second time, up to 08:01:30.
    runFor(120);
    EXPECT_EQ(uploads.count(), 1);
    clock.setWallTime(QDateTime(QDate(2024, 3, 5), QTime(7, 59, 58)));
    runFor(60);
    EXPECT_EQ(uploads.count(), 2);
    // A step over several dates sends once for all of them.
    clock.setWallTime(QDateTime(QDate(2024, 3, 9), QTime(12, 0, 0)));
    runFor(120);
    // The dates from 6 to 9 March all came due in one step and share a single upload.
    EXPECT_EQ(uploads.count(), 3);
}

TEST_F(DailyTimerTest, ANullDailyTimeFiresAtMidnightAndAnOffUploadStartsNoTimer)
{
    load("8:00:00");
    ASSERT_TRUE(setting.dailyTime().isNull());
    clock.setWallTime(QDateTime(QDate(2024, 3, 4), QTime(23, 58, 0)));
    setting.startAlarm();
    // From 23:58:00 this runs to 00:00:05, just past midnight, which a null time stands for.
    runFor(2 * 60 + 5);
    EXPECT_EQ(uploads.count(), 1);

    FtpSetting off;
    FtpSettingStream stream;
    // The stream's default has the daily upload off.
    off.load(stream.bytes());
    off.startAlarm();
    EXPECT_FALSE(off.isTimerActive());
}

} // namespace
