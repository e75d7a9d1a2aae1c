// The time stamp of printed values.
#include "timestamp.h"

#include <QRegularExpression>
#include <QTime>

#include <gtest/gtest.h>

// Each stamp is taken between two clock readings and has to lie between them.
TEST(TimeStamp, IsTheLocalTimeOfDayToTheMillisecond)
{
    TimeStamp stamp;
    // One object makes all three stamps, so the later ones can reuse its kept prefix.
    for (int i = 0; i < 3; ++i) {
        const QTime before = QTime::currentTime();
        const QString text = stamp.now();
        const QTime after = QTime::currentTime();
        ASSERT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(text).hasMatch()) << qPrintable(text);
        const QTime shown = QTime::fromString(text, "hh:mm:ss.zzz");
        // Around midnight the day turns between the readings.
        if (after < before)
            continue;
        // A millisecond of slack allows for the clocks being cut to milliseconds separately.
        EXPECT_GE(shown, before.addMSecs(-1)) << qPrintable(text);
        EXPECT_LE(shown, after.addMSecs(1)) << qPrintable(text);
    }
}
