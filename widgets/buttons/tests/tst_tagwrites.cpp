// The buttons' writes on a project's tags: the pulse width follows the
// tag's data type, a held sequential button repeats its 1.
#include "controllertesting.h"
#include "kbutton.h"
#include "kpulsebutton.h"
#include "tagwritetesting.h"
#include "testhost.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These values serve both as the ids in the project description and as the arguments of setTagID,
// so they must match its tags.
enum Tag { BitTag = 1, WordTag, DWordTag };

QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    return offlineLinkProject(
        QJsonArray{tag(BitTag, "bit", 0, "DO1"), tag(WordTag, "u16", 4, "HR2"), tag(DWordTag, "f32", 7, "HR3")});
}

class TagWrites : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test presses a button on a
    // project that did not load.
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }

    ControllerProject project{projectDescription(), {}};
    TestHost host;
};

} // namespace

TEST_F(TagWrites, PulseWritesOneAndZeroInTheTagsWidth)
{
    host.receiver().setGranted(true);
    // One and zero as each tag should receive them, low byte first. The f32 tag expects the
    // integer 1, 01 00 00 00, and not the float pattern 00 00 80 3F.
    const QList<QPair<int, QStringList>> cases{
        {BitTag, {"01", "00"}}, {WordTag, {"01 00", "00 00"}}, {DWordTag, {"01 00 00 00", "00 00 00 00"}}};
    for (const auto &c : cases) {
        KPulseButton button;
        button.setClickDelay(false);
        button.setTagID(c.first);
        button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
        // Spying starts before the press, so that both the press and the release are counted. A
        // fresh button and spy in each round keep one tag's writes out of the next.
        QSignalSpy spy(&button, &KPulseButton::KActionSignal);
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton);
        EXPECT_EQ(writtenBytes(spy), c.second) << "tag " << c.first;
    }
}

TEST_F(TagWrites, RefusedPulseWritesNeitherOneNorZero)
{
    // The test host denies until told otherwise.
    KPulseButton button;
    button.setClickDelay(false);
    button.setTagID(WordTag);
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    QSignalSpy spy(&button, &KPulseButton::KActionSignal);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TagWrites, HeldSequentialButtonRepeatsOneThenWritesZero)
{
    host.receiver().setGranted(true);
    KButton button;
    button.setClickDelay(false);
    button.setButtonType(KButton::Sequential);
    button.setTagID(BitTag);
    button.setReadTagID(BitTag);
    button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    // The signal is overloaded, so the KACTION_PACKDATA form has to be picked by type.
    QSignalSpy spy(&button, qOverload<KACTION_PACKDATA>(&KButton::statusChanged));
    // Held until the second repeat, not for a fixed time that a busy
    // machine may overrun by one.
    QElapsedTimer held;
    held.start();
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0) << "nothing at the press";
    // Returns at the second repeat or gives up after 5 s. Releasing here, well before a third
    // repeat, is what makes the exact list below possible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, 5000)) << spy.count();
    const qint64 heldMs = held.elapsed();
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The two ones come from the repeats and the closing zero from the release.
    EXPECT_EQ(writtenBytes(spy), QStringList({"01", "01", "00"}));
    // One every 300 ms; coarse timers may fire 5 % early.
    EXPECT_GE(heldMs, 2 * 285);
    // The nominal time is 600 ms, so the limit leaves 300 ms for a slow machine and still catches
    // a doubled interval.
    EXPECT_LT(heldMs, 900) << "two repeats of twice the length would take 1200 ms";
}
