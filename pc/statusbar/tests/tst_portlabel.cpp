/*
 * Steps a lamp through simulated time and checks the picture it shows for a moving, quiet,
 * suspended or absent link. The fixture holds the stepped clock, a link whose counter and
 * suspended flag the tests set directly, and the parent widget. `looks()` raises the counter,
 * advances the clock and collects the picture. The lamp keeps its blink phase from one call to the
 * next, so expectations within a test depend on the looks before them.
 */
#include "clock.h"
#include "khost.h"
#include "portlabel.h"
#include "statusbartesting.h"

#include <gtest/gtest.h>

namespace {

class PortLabelTest : public ::testing::Test
{
protected:
    // The paint switch is static and outlives the fixture, so it is put back here whatever the
    // test left behind.
    void TearDown() override { KHost::setDisablePaint(false); }

    // The pictures after each look, the counter rising by `rises[i]` before look i.
    QList<PortLabel::Picture> looks(PortLabel &lamp, const QList<int> &rises)
    {
        QList<PortLabel::Picture> seen;
        for (int rise : rises) {
            // The counter has to rise before the clock moves, or the look would miss this rise.
            link.ioCount += rise;
            clock.advance(PortLabel::LookIntervalMs);
            seen << lamp.shownPicture();
        }
        return seen;
    }

    // Members are destroyed in reverse order, the clock last. Each lamp is a local of its test, so
    // it is gone before `bar` and has left its parent's child list by then.
    SteppedClock clock;
    CountingLink link;
    QWidget bar;
};

using P = PortLabel::Picture;

TEST_F(PortLabelTest, ARisingCounterBlinksEveryLookAndAQuietLinkStaysIdle)
{
    PortLabel lamp("ETH", &bar, BAR_HORIZONTAL, "black");
    lamp.setCommunicator(&link);
    // The first rise shows Idle, the second Activity. Quiet looks do not advance the phase, so
    // after five rises the sixth shows Activity, and its size of 7 makes no difference.
    EXPECT_EQ(looks(lamp, {1, 1, 1, 1, 1}), QList<P>({P::Idle, P::Activity, P::Idle, P::Activity, P::Idle}));
    EXPECT_EQ(looks(lamp, {0, 0, 0}), QList<P>({P::Idle, P::Idle, P::Idle}));
    // The phase goes on where it stopped.
    EXPECT_EQ(looks(lamp, {7, 2}), QList<P>({P::Activity, P::Idle}));
}

TEST_F(PortLabelTest, ASuspendedLinkShowsBusyUntilItRunsAgain)
{
    PortLabel lamp("COM2", &bar, BAR_HORIZONTAL, "white");
    lamp.setCommunicator(&link);
    // Uses up the Idle half of the blink, which is why the first look after the suspension shows
    // Activity.
    looks(lamp, {1});
    link.suspended = true;
    EXPECT_EQ(looks(lamp, {1, 1, 0}), QList<P>({P::Busy, P::Busy, P::Busy}));
    EXPECT_TRUE(showsPicture(&lamp, ":/images/OnLineBusy.ico"));
    link.suspended = false;
    // The counter moved while suspended: the first look sees it.
    EXPECT_EQ(looks(lamp, {0, 0}), QList<P>({P::Activity, P::Idle}));
}

struct LampPictures
{
    const char *port;
    const char *iconSet;
    const char *idle;
    const char *activity;
};

class PortLabelPictures : public PortLabelTest, public ::testing::WithParamInterface<LampPictures>
{
};

TEST_P(PortLabelPictures, EachPortShowsItsOwnPicturesFromTheSet)
{
    const LampPictures pictures = GetParam();
    PortLabel lamp(pictures.port, &bar, BAR_HORIZONTAL, pictures.iconSet);
    EXPECT_EQ(lamp.objectName(), QString("_port_notify_%1").arg(pictures.port));
    EXPECT_TRUE(showsPicture(&lamp, pictures.idle));
    lamp.setCommunicator(&link);
    // One rising look would still show Idle; the second reaches Activity.
    looks(lamp, {1, 1});
    EXPECT_TRUE(showsPicture(&lamp, pictures.activity));
    looks(lamp, {1});
    EXPECT_TRUE(showsPicture(&lamp, pictures.idle));
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortLabelPictures,
    ::testing::Values(LampPictures{"COM1", "black", ":/images/black/1led-idle.png", ":/images/black/1led-io.png"},
                      LampPictures{"COM2", "white", ":/images/white/2led-idle.png", ":/images/white/2led-io.png"},
                      LampPictures{"COM3", "black", ":/images/black/3led-idle.png", ":/images/black/3led-io.png"},
                      LampPictures{"ETH", "white", ":/images/white/Eled-idle.png", ":/images/white/Eled-io.png"}));

TEST_F(PortLabelTest, TheIdleAndActivityPicturesDiffer)
{
    for (const char *set : {"white", "black"}) {
        for (const char *mark : {"1", "2", "3", "E"}) {
            const QImage idle = StatusLabel::picture(QString(":/images/%1/%2led-idle.png").arg(set, mark)).toImage();
            const QImage active = StatusLabel::picture(QString(":/images/%1/%2led-io.png").arg(set, mark)).toImage();
            EXPECT_EQ(idle.size(), QSize(24, 24)) << set << mark;
            EXPECT_NE(idle, active) << set << mark;
        }
    }
}

TEST_F(PortLabelTest, ALampWithoutALinkOrWhilePaintingIsDisabledNeverChanges)
{
    PortLabel lamp("ETH", &bar, BAR_HORIZONTAL, "black");
    link.suspended = true;
    EXPECT_EQ(looks(lamp, {1, 1, 1}), QList<P>({P::Idle, P::Idle, P::Idle}));
    lamp.setCommunicator(&link);
    KHost::setDisablePaint(true);
    EXPECT_EQ(looks(lamp, {1, 1, 1}), QList<P>({P::Idle, P::Idle, P::Idle}));
    KHost::setDisablePaint(false);
    EXPECT_EQ(looks(lamp, {0}), QList<P>({P::Busy}));
    lamp.setCommunicator(nullptr);
    link.suspended = false;
    // Without a link the last picture is frozen: the lamp stays Busy and does not fall back to
    // Idle.
    EXPECT_EQ(looks(lamp, {1, 1}), QList<P>({P::Busy, P::Busy}));
}

TEST_F(PortLabelTest, ANameOfNoKnownPortHasNoPicturesButTheBusyOne)
{
    PortLabel lamp("CAN1", &bar, BAR_HORIZONTAL, "black");
    EXPECT_TRUE(lamp.pixmap(Qt::ReturnByValue).isNull());
    lamp.setCommunicator(&link);
    link.suspended = true;
    looks(lamp, {0});
    EXPECT_TRUE(showsPicture(&lamp, ":/images/OnLineBusy.ico"));
}

} // namespace
