/*
 * Checks the pictures and texts of the bar's alarm, buzzer, battery, backlight, storage, date and
 * time labels, and that the image files they use exist. Most tests build a label directly on a
 * plain parent widget, call its slot and compare the pixmap with a resource path. One test goes
 * through the whole bar instead and emits the alarm service's signal, so it also covers the
 * connection between them. That bar is a singleton, which the fixture removes after each test.
 */
#include "clock.h"
#include "clocklabels.h"
#include "devicelabels.h"
#include "panellabels.h"
#include "servicefactory.h"
#include "alarmservice.h"
#include "kstatusbar.h"
#include "statusbartesting.h"

#include <gtest/gtest.h>

namespace {

class StatusLabelsTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has left the test early, so the bar made by one test cannot reach
    // the next.
    void TearDown() override { KStatusBar::removeInstance(); }

    SteppedClock clock;
    QWidget bar;
};

struct AlarmCount
{
    int count;
    const char *picture;
};

class AlarmLabelCount : public StatusLabelsTest, public ::testing::WithParamInterface<AlarmCount>
{
};

TEST_P(AlarmLabelCount, ShowsTheTriangleForTheCountAndTheCountOverIt)
{
    const AlarmCount expected = GetParam();
    // With a black window colour Qt picks white for the text, which lets the pixel count below
    // tell the digits by their brightness.
    bar.setPalette(QPalette(Qt::white, Qt::black));
    AlarmLabel label(BAR_HORIZONTAL, "black", &bar);
    label.setFixedSize(24, 24);
    // Starting from 5 means that the cases 0 and -1 have to switch the picture back, not merely
    // keep the first one.
    label.gotAlarmCount(5);
    label.gotAlarmCount(expected.count);
    EXPECT_EQ(label.alarmCount(), expected.count);
    EXPECT_TRUE(showsPicture(&label, expected.picture));

    // The count is drawn in the text colour over the picture's middle.
    const QImage painted = label.grab().toImage();
    // The same pixmap, size and palette without the count: a difference between the two grabs is
    // what the label paints itself.
    QLabel pictureOnly;
    pictureOnly.setFixedSize(24, 24);
    pictureOnly.setPixmap(label.pixmap(Qt::ReturnByValue));
    pictureOnly.setPalette(label.palette());
    EXPECT_NE(painted, pictureOnly.grab().toImage());
    int textPixels = 0;
    // Looks at the middle 12 x 12 pixels, 144 in all. More than 3 must be brighter than 200, and
    // this holds for the counts 0 and -1 too, so the number is drawn even without alarms.
    for (int y = 6; y < 18; ++y) {
        for (int x = 6; x < 18; ++x)
            textPixels += qGray(painted.pixel(x, y)) > 200 ? 1 : 0;
    }
    EXPECT_GT(textPixels, 3);
}

INSTANTIATE_TEST_SUITE_P(Counts, AlarmLabelCount,
                         ::testing::Values(AlarmCount{0, ":/images/black/warn-e.png"},
                                           AlarmCount{3, ":/images/black/warn-q.png"},
                                           AlarmCount{-1, ":/images/black/warn-e.png"}));

TEST_F(StatusLabelsTest, TheBarsAlarmLabelFollowsTheAlarmServicesCount)
{
    KStatusBar *made = KStatusBar::initInstance({800, 480});
    made->setBarProperty("Alarm", 1);
    made->setupBar();
    auto *label = made->findChild<AlarmLabel *>();
    // Ends the test here if the bar has no alarm label, before the pointer is used.
    ASSERT_TRUE(label);
    emit ServiceFactory::instance()->alarmService()->activeAlarmCountChange(3);
    EXPECT_EQ(label->alarmCount(), 3);
    EXPECT_TRUE(showsPicture(label, ":/images/black/warn-q.png"));
    emit ServiceFactory::instance()->alarmService()->activeAlarmCountChange(0);
    EXPECT_TRUE(showsPicture(label, ":/images/black/warn-e.png"));
}

TEST_F(StatusLabelsTest, TheBuzzerShowsItsState)
{
    BuzzerLabel buzzer(BAR_HORIZONTAL, "white", &bar);
    EXPECT_TRUE(showsPicture(&buzzer, ":/images/white/buzzer-off.png"));
    buzzer.gotBuzzerState(true);
    EXPECT_TRUE(showsPicture(&buzzer, ":/images/white/buzzer-on.png"));
    buzzer.gotBuzzerState(false);
    EXPECT_TRUE(showsPicture(&buzzer, ":/images/white/buzzer-off.png"));
}

TEST_F(StatusLabelsTest, TheFixedIconsComeFromTheirSet)
{
    BatteryLabel battery(BAR_HORIZONTAL, "black", &bar);
    EXPECT_TRUE(showsPicture(&battery, ":/images/black/batt-off.png"));
    BacklightLabel backlight(BAR_VERTICAL, "white", &bar);
    EXPECT_TRUE(showsPicture(&backlight, ":/images/white/backlight-on.png"));
    // The level is stored, but the picture does not depend on it.
    backlight.backlightChanged(12);
    EXPECT_EQ(backlight.level(), 12);
    EXPECT_TRUE(showsPicture(&backlight, ":/images/white/backlight-on.png"));
}

struct Storage
{
    const char *device;
    BAR_ORIENTATION orientation;
    const char *activity;
    const char *volume;
};

class StorageIcons : public StatusLabelsTest, public ::testing::WithParamInterface<Storage>
{
};

// Orientation changes only the activity picture, which takes a V prefix on a vertical bar; the
// volume picture is the same both ways. The status calls in the middle must leave both pictures as
// they were.
TEST_P(StorageIcons, ShowTheIdleAndUnmountedPicturesAndStaySo)
{
    const Storage storage = GetParam();
    DeviceLabel activity(storage.device, storage.orientation, "black", &bar);
    DeviceVolumeLabel volume(storage.device, storage.orientation, "black", &bar);
    EXPECT_TRUE(showsPicture(&activity, storage.activity));
    EXPECT_TRUE(showsPicture(&volume, storage.volume));
    activity.setMountStatus(1, 0, true);
    activity.setIOStatus(1, 0, true);
    volume.setMountStatus(1, 0, true);
    EXPECT_TRUE(showsPicture(&activity, storage.activity));
    EXPECT_TRUE(showsPicture(&volume, storage.volume));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StorageIcons,
    ::testing::Values(Storage{"USB", BAR_HORIZONTAL, ":/images/black/USB-idle.png", ":/images/black/USBvol-unmount.png"},
                      Storage{"USB", BAR_VERTICAL, ":/images/black/VUSB-idle.png", ":/images/black/USBvol-unmount.png"},
                      Storage{"SD", BAR_HORIZONTAL, ":/images/black/SD-idle.png", ":/images/black/SDvol-unmount.png"},
                      Storage{"SD", BAR_VERTICAL, ":/images/black/VSD-idle.png", ":/images/black/SDvol-unmount.png"}));

TEST_F(StatusLabelsTest, EveryPictureOfBothSetsIsThere)
{
    const QStringList names = {"1led-idle.png", "1led-io.png", "2led-idle.png", "2led-io.png", "3led-idle.png",
                               "3led-io.png", "Eled-idle.png", "Eled-io.png", "USB-idle.png", "USB-io.png",
                               "VUSB-idle.png", "VUSB-io.png", "SD-idle.png", "SD-io.png", "VSD-idle.png",
                               "VSD-io.png", "USBvol-unmount.png", "SDvol-unmount.png", "warn-e.png", "warn-q.png",
                               "buzzer-off.png", "buzzer-on.png", "batt-off.png", "backlight-on.png"};
    for (const char *set : {"white", "black"}) {
        for (const QString &name : names) {
            const QPixmap picture(QString(":/images/%1/%2").arg(set, name));
            // A file missing from the resources loads as a null pixmap of size 0 x 0, so this one
            // check covers both presence and size. The set and name are printed because the loop
            // makes 48 such checks.
            EXPECT_EQ(picture.size(), QSize(24, 24)) << set << '/' << qPrintable(name);
        }
    }
    EXPECT_EQ(QPixmap(":/images/OnLineBusy.ico").size(), QSize(24, 24));
    EXPECT_TRUE(StatusLabel::picture(":/images/black/none.png").isNull());
}

TEST_F(StatusLabelsTest, DateAndTimeReadTheClockGivenThemWhenMadeAndWhenRefreshed)
{
    // The lambdas hold this variable by reference, so it is declared before the labels and
    // changing it changes what they would read next.
    QDateTime shown(QDate(2027, 1, 2), QTime(3, 4, 5));
    DateLabel date([&] { return shown; }, BAR_HORIZONTAL, "black", &bar);
    TimeLabel time([&] { return shown; }, BAR_HORIZONTAL, "black", &bar);
    EXPECT_EQ(date.text(), "2027/01/02");
    EXPECT_EQ(time.text(), "03:04");
    shown = QDateTime(QDate(2027, 11, 12), QTime(23, 59));
    // Still the old date: a label reads its clock when made and in refreshStatus(), not when the
    // source changes.
    EXPECT_EQ(date.text(), "2027/01/02");
    date.refreshStatus();
    time.refreshStatus();
    EXPECT_EQ(date.text(), "2027/11/12");
    EXPECT_EQ(time.text(), "23:59");
    // Down a vertical bar the date is today's, from the wall clock.
    clock.setWallTime(QDateTime(QDate(2028, 2, 29), QTime(1, 0)));
    // The given clock still says 11/12, so 02/29 can only have come from the wall time set above.
    DateLabel turned([&] { return shown; }, BAR_VERTICAL, "black", &bar);
    EXPECT_EQ(turned.text(), "02/29");
}

} // namespace
