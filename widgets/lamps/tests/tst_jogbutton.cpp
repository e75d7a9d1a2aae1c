// The jog button on a project's tag: while an accepted press lasts it writes
// 1, 0, 1 ... once per period through link control's plain write.
#include "abstractcommunicatorcontroller.h"
#include "communicatorcommand.h"
#include "controllertesting.h"
#include "emptyserviceregistry.h"
#include "kjogbutton.h"
#include "tagwritetesting.h"
#include "testhost.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int JogTag = 1;
constexpr int JogLink = 2;

QJsonObject projectDescription()
{
    return offlineLinkProject(
        QJsonArray{QJsonObject{{"id", JogTag}, {"name", "motor"}, {"link", JogLink}, {"type", 4}, {"address", "HR5"}}});
}

// Link control as the jog button reaches it through the service registry:
// it keeps every plain write with the time it came.
class RecordingLinks : public EmptyServiceRegistry, public AbstractCommunicatorController
{
public:
    // The stored times count from construction of the fixture, so the difference of two of them
    // gives the spacing of the writes.
    RecordingLinks()
    {
        clock.start();
    }

    bool writeOnly(int linkId, const CommunicatorCommand &command, QByteArray &data) override
    {
        writes << Write{linkId, command.address, data, clock.elapsed()};
        // Each write is reported as successful, so a test sees the button's own rhythm and no
        // reaction to a failed link.
        return true;
    }
    QByteArray read(int) override { return QByteArray(); }
    // The jog button writes without reading back.
    bool write(int, const CommunicatorCommand &, const QByteArray &) override { return false; }

    // Handing out itself is what leads the button's writes into writeOnly above.
    AbstractCommunicatorController *communicatorControllerService() override { return this; }

    struct Write
    {
        int link;
        QString address;
        QByteArray data;
        qint64 atMs;
    };
    QList<Write> writes;
    QElapsedTimer clock;

    // Joins the data in order of arrival, so one comparison checks the number, order and size of
    // the writes: single bytes 1, 0, 1 read as 010001 in hex.
    QByteArray values() const
    {
        QByteArray all;
        for (const Write &write : writes)
            all += write.data;
        return all;
    }
};

class JogButton : public ::testing::Test
{
protected:
    // No permission is granted here, so a press is refused until the test itself grants it.
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        jog.setTagID(JogTag);
        jog.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    }

    // Holds the button for `ms` and lets go.
    void hold(int ms)
    {
        QTest::mousePress(&jog, Qt::LeftButton);
        QTest::qWait(ms);
        QTest::mouseRelease(&jog, Qt::LeftButton);
    }

    // Holds the button until `count` writes came in all and lets go: a
    // hold of a fixed time may last a tick longer on a busy machine.
    // Returns the time held.
    qint64 holdUntilWrites(int count)
    {
        QElapsedTimer held;
        held.start();
        QTest::mousePress(&jog, Qt::LeftButton);
        // An EXPECT rather than an ASSERT, so that the button is released even when the writes
        // fail to come. The count includes writes from earlier presses.
        EXPECT_TRUE(QTest::qWaitFor([&] { return links.writes.size() >= count; }, 5000)) << links.writes.size();
        QTest::mouseRelease(&jog, Qt::LeftButton);
        return held.elapsed();
    }

    // Members are destroyed in reverse order, so the button goes first, while the project, the
    // receiver and the links it works with still exist. Keep it last.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    RecordingLinks links;
    KJogButton jog;
};

} // namespace

TEST_F(JogButton, WritesOneZeroOnePerPeriodWhileHeldAndNothingOnRelease)
{
    host.receiver().setGranted(true);
    // A quarter second is 250 ms. The limits below are 10 % under one and two periods, and 1100 ms
    // lies between the 750 ms expected for three writes and the 1500 ms of a doubled period.
    jog.setFrequency(0.25);
    QSignalSpy states(&jog, qOverload<int>(&KJogButton::statusChanged));
    const qint64 heldMs = holdUntilWrites(3);
    ASSERT_EQ(links.values().toHex(), QByteArray("010001"));
    for (const RecordingLinks::Write &write : links.writes) {
        EXPECT_EQ(write.link, JogLink);
        EXPECT_EQ(write.address, jog.command()->address);
    }
    EXPECT_GE(links.writes.at(0).atMs, 225) << "the first write comes one period after the press";
    EXPECT_GE(links.writes.at(2).atMs - links.writes.at(0).atMs, 450) << "coarse timers may fire 5% early";
    EXPECT_LT(heldMs, 1100) << "three periods of twice the length would take 1500 ms";
    // The press and the release each report a state; the ticks between them write values without
    // reporting one.
    EXPECT_EQ(states.count(), 2);
    EXPECT_EQ(jog.currentControlState(), 0);
    // The wait is longer than one period, so a timer that was still running would add a write.
    QTest::qWait(400);
    EXPECT_EQ(links.writes.size(), 3) << "the release stops the ticks and writes nothing";

    // The next press goes on from the phase the last one left.
    holdUntilWrites(4);
    // The third write was a 1, so the new press begins with a 0 instead of starting over.
    EXPECT_EQ(links.values().toHex(), QByteArray("01000100"));
}

TEST_F(JogButton, APeriodBelowFiftyMillisecondsIsRaisedToFifty)
{
    // NaN fails every ordering comparison and so can slip past a plain clamp, and 1e12 seconds is
    // far beyond an int in milliseconds, where a direct conversion would be undefined.
    const struct
    {
        double seconds;
        int ms;
    } cases[] = {{0.5, 500}, {0.25, 250}, {0.0504, 50}, {0.0499, 50}, {0.0015, 50}, {0, 50}, {-1, 50},
                 {std::numeric_limits<double>::quiet_NaN(), 50}, {1e12, std::numeric_limits<int>::max()}};
    for (const auto &c : cases)
        EXPECT_EQ(KJogButton::periodMs(c.seconds), c.ms) << c.seconds;

    host.receiver().setGranted(true);
    jog.setFrequency(0);
    const qint64 heldMs = holdUntilWrites(4);
    EXPECT_EQ(jog.jogInterval(), 50);
    // Coarse timers may fire 5 % early.
    EXPECT_LE(links.writes.size(), heldMs / 45 + 1) << "a period of 0 would have written thousands";
}

TEST_F(JogButton, ARefusedPressNeitherJogsNorChangesState)
{
    jog.setFrequency(0.1);
    QSignalSpy states(&jog, qOverload<int>(&KJogButton::statusChanged));
    // The hold spans three periods of 100 ms, so a jog started by mistake would show in the
    // writes. The single press must ask for permission just once.
    hold(350);
    EXPECT_TRUE(links.writes.isEmpty());
    EXPECT_EQ(states.count(), 0);
    EXPECT_FALSE(jog.isJogging());
    EXPECT_EQ(host.receiver().securityQueries(), 1);
}

TEST_F(JogButton, ALoginPressIsReleasedAfter200Milliseconds)
{
    // Granted, but not directly: the gate showed a login dialog.
    QObject::connect(&jog, &KJogButton::isSecurityPassSignal, [](bool &pass) { pass = true; });
    // With its receivers gone, the direct question stays unanswered while the lambda above still
    // grants the press.
    QObject::disconnect(&jog, &KJogButton::isSecurityDirectPassSignal, nullptr, nullptr);
    jog.setFrequency(0.15);
    QTest::mousePress(&jog, Qt::LeftButton);
    EXPECT_TRUE(jog.isJogging());
    // The test sends no mouse release. With a period of 150 ms, one tick falls before the release
    // at 200 ms, and the ticks due at 300 and 450 ms must not come.
    QTest::qWait(450);
    EXPECT_FALSE(jog.isJogging());
    EXPECT_EQ(links.values().toHex(), QByteArray("01")) << "one tick before the synthetic release";
}

TEST_F(JogButton, TheHoldDelayStartsTheJogOnlyAfterTheBarHasRun)
{
    host.receiver().setGranted(true);
    jog.setFrequency(0.1);
    jog.setDelayActionTime(1);
    jog.setUseActionConfirm(true);
    auto *bar = new KDelayProgressBar;
    jog.setDelayBar(bar);
    QObject::connect(bar, &KDelayProgressBar::timeup, &jog, [this] {
        // What initWidget connects: time-up presses again.
        QMetaObject::invokeMethod(&jog, "delayLabelTimeUp");
    });
    hold(600);
    // Together with the hold this makes 1300 ms, past the one second of the delay, so a bar that
    // ran on after the release would have started the jog.
    QTest::qWait(700);
    EXPECT_TRUE(links.writes.isEmpty()) << "released before the bar ran";

    QTest::mousePress(&jog, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return jog.isJogging(); }, 2500));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !links.writes.isEmpty(); }, 2500));
    QTest::mouseRelease(&jog, Qt::LeftButton);
    EXPECT_FALSE(jog.isJogging());
    EXPECT_EQ(links.values().toHex(), QByteArray("01"));
}

TEST_F(JogButton, DestroyingAHeldButtonStopsTheJog)
{
    host.receiver().setGranted(true);
    auto *held = new KJogButton;
    held->setTagID(JogTag);
    held->connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    held->setFrequency(0.05);
    QList<int> states;
    QObject::connect(held, qOverload<int>(&KJogButton::statusChanged), [&](int state) { states << state; });
    QTest::mousePress(held, Qt::LeftButton);
    // Long enough for about two ticks of 50 ms. The exact number may vary, so the test only checks
    // that it stays the same after the deletion.
    QTest::qWait(120);
    delete held;
    const int written = links.writes.size();
    QTest::qWait(200);
    EXPECT_EQ(links.writes.size(), written);
    // No release was sent, so the 0 comes from the destruction itself, which still has to report
    // the state.
    EXPECT_EQ(states, QList<int>({1, 0}));
}

TEST_F(JogButton, SetTagsTakesExactlyTwoIds)
{
    QList<int> one{5}, three{1, 2, 3}, two{4, 9};
    jog.setTags(one);
    jog.setTags(three);
    // Lists of one and of three ids leave the earlier tags untouched. The first id is the
    // activation tag, -1 when unset, and the second the tag written to.
    EXPECT_EQ(jog.getTags(), QList<int>({-1, JogTag}));
    jog.setTags(two);
    EXPECT_EQ(jog.getTags(), QList<int>({4, 9}));
}
