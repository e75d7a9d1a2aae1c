// The multi-state button on a project's tags: which value of which state a
// press writes, in how many bytes, from which state the next press steps;
// and how each state paints.
#include "buttonbuzzer.h"
#include "compiledrecords.h"
#include "controllertesting.h"
#include "kmultistatebutton.h"
#include "tagwritetesting.h"
#include "testhost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The first two are tags of the project below; 77 is in no tag list, so it stands for a tag that
// the project does not know.
enum Tag { WriteTag = 1, ReadTag = 2, UnknownTag = 77 };

QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", 4}, {"address", address}};
    };
    return offlineLinkProject(QJsonArray{tag(WriteTag, "mode", "HR2"), tag(ReadTag, "modeBack", "HR3")});
}

// A buzzer that counts instead of sounding. It makes itself the current one while it lives and
// clears the pointer on destruction, so no later press can call an object that is gone.
class Beeps : public ButtonBuzzer
{
public:
    Beeps() { ButtonBuzzer::setCurrent(this); }
    ~Beeps() override { ButtonBuzzer::setCurrent(nullptr); }
    void makeSound(int) override { ++count; }
    int count = 0;
};

class MultiStateButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a project that did not load.
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        host.receiver().setGranted(true);
        button.setTagID(WriteTag);
        // Reading and writing use the same tag by default, so a press steps from the state last
        // read back. A test that wants another source sets its own read tag.
        button.setReadTagID(WriteTag);
        button.connectkActions(&host.receiver(), KActionReceiverInterface::actionSlot());
    }

    void press() { QTest::mouseClick(&button, Qt::LeftButton); }
    // The slave reports back what was written.
    void readBack(int state) { button.slotValueChanged(state); }

    // Members are destroyed in reverse order: the button goes first, while the buzzer, the host
    // and the project it works with still exist.
    ControllerProject project{projectDescription(), {}};
    TestHost host;
    Beeps beeps;
    KMultiStateButton button;
};

} // namespace

TEST_F(MultiStateButton, IncreaseAndDecreaseWrapAround)
{
    button.states().setCount(3);
    button.setMappingValues({"10", "20", "30"});
    QSignalSpy spy(&button, &KMultiStateButton::KActionSignal);
    // The argument is a state, not a tag value. From state 2 of 3, Increase wraps to state 0,
    // whose value 10 goes out as 0a 00, low byte first.
    readBack(2);
    press();
    EXPECT_EQ(writtenBytes(spy), QStringList{"0a 00"}) << "state 2 steps up to state 0";
    button.setChangeStateType(KMultiStateButton::Decrease);
    readBack(0);
    press();
    EXPECT_EQ(writtenBytes(spy).last(), QStringLiteral("1e 00")) << "state 0 steps down to state 2";
    // With three states, 3 is the null state. Decrease goes from there to state 2 and writes its
    // 30, which is 1e.
    readBack(3);  // a value no state maps
    press();
    EXPECT_EQ(writtenBytes(spy).last(), QStringLiteral("1e 00")) << "from the null state Decrease writes N - 1";
    EXPECT_EQ(beeps.count, 3);
}

TEST_F(MultiStateButton, ReverseRunsBackAndForthOnTheReadBack)
{
    button.states().setCount(3);
    button.setMappingValues({"0", "1", "2"});
    button.setChangeStateType(KMultiStateButton::Reverse);
    QSignalSpy spy(&button, &KMultiStateButton::KActionSignal);
    for (int i = 0; i < 5; ++i) {
        press();
        // Without this the shown state would stay at 0 and each press would start from there
        // again. With it the states run 1, 2, 1, 0, 1, turning at both ends.
        readBack(button.lastWrittenState());
    }
    EXPECT_EQ(writtenBytes(spy), QStringList({"01 00", "02 00", "01 00", "00 00", "01 00"}));
}

TEST_F(MultiStateButton, BitwiseWritesTheBitAndTheReadCommandSetsTheWidth)
{
    button.states().setCount(2);
    button.setStateMappingType(KMultiStateControlEnums::Bitwise);
    button.setMappingValues({"0", "3"});
    QSignalSpy spy(&button, &KMultiStateButton::KActionSignal);
    // The button starts in state 0, so the press steps to state 1, whose text "3" means bit 3,
    // that is 8.
    press();
    EXPECT_EQ(writtenBytes(spy), QStringList{"08 00"});

    button.setStateMappingType(KMultiStateControlEnums::Numeric);
    button.setMappingValues({"0", "300"});
    // The width comes from the read command, even for a write. 300 is 0x012c: one byte keeps 2c,
    // four bytes give 2c 01 00 00. Nothing is read back between the presses, so each of them steps
    // from state 0 to state 1 again.
    button.readCommand()->dataType = CommunicatorCommand::ByteType;
    press();
    EXPECT_EQ(writtenBytes(spy).last(), QStringLiteral("2c")) << "the low byte of 300";
    button.readCommand()->dataType = CommunicatorCommand::DWordType;
    press();
    EXPECT_EQ(writtenBytes(spy).last(), QStringLiteral("2c 01 00 00"));
}

TEST_F(MultiStateButton, ASeparateReadTagStepsFromTheLastWrittenState)
{
    button.setReadTagID(ReadTag);
    button.states().setCount(4);
    button.setMappingValues({"0", "1", "2", "3"});
    QSignalSpy spy(&button, &KMultiStateButton::KActionSignal);
    // No read back arrives between the presses. If the button stepped from its shown state, it
    // would write 1 three times.
    press();
    press();
    press();
    EXPECT_EQ(writtenBytes(spy), QStringList({"01 00", "02 00", "03 00"}));
    EXPECT_EQ(button.currentControlState(), 0) << "the shown state waits for the read tag";
}

TEST_F(MultiStateButton, NothingIsWrittenWithoutALinkARefusalOrAStepThatNamesNoState)
{
    QSignalSpy spy(&button, &KMultiStateButton::KActionSignal);
    button.setTags(*std::make_unique<QList<int>>(QList<int>{-1, UnknownTag}));  // a tag without a link
    press();
    EXPECT_EQ(beeps.count, 1) << "the press sounds";
    // A press that could not write leaves the last written state alone, so a later step does not
    // start from a state that never went out.
    EXPECT_EQ(button.lastWrittenState(), 0);

    button.setTagID(WriteTag);
    button.setReadTagID(WriteTag);
    // The refusal comes before the sound, so the count stays at the 1 of the press above.
    host.receiver().setGranted(false);
    press();
    EXPECT_EQ(beeps.count, 1) << "a refused press is silent";

    host.receiver().setGranted(true);
    // Reverse finds no neighbour for a single state and gives -1, so there is nothing to write.
    // The spy has watched all three presses, and its count covers them together.
    button.states().setCount(1);
    button.setChangeStateType(KMultiStateButton::Reverse);
    press();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(MultiStateButton, SimulateShowsTheNextStateWithoutWriting)
{
    button.states().setCount(3);
    QSignalSpy spy(&button, &KMultiStateButton::KActionSignal);
    QSignalSpy states(&button, qOverload<int>(&KMultiStateButton::statusChanged));
    // Setting the property is what makes the step; even the value false moves the button from
    // state 0 to state 1.
    button.setProperty("Simulate", false);
    EXPECT_EQ(button.currentControlState(), 1);
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(MultiStateButton, BitUpdatesWhilePressedAreDropped)
{
    button.states().setCount(2);
    // mousePress leaves the button held down until mouseRelease. The update that arrives in
    // between leaves state 0 in place, and the same update takes effect after the release.
    QTest::mousePress(&button, Qt::LeftButton);
    button.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(button.currentControlState(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    button.bitupdate(nullptr, QString(), true);
    EXPECT_EQ(button.currentControlState(), 1);
}

TEST(MultiStateButtonPainting, TheFillFollowsTheStateTheTextIsDrawnAndNoStateShowsTheQuestionMark)
{
    CompiledRecords::CompilePool pool;
    KMultiStateButton source;
    source.resize(100, 40);
    // State 0 has an empty text, so its picture must hold no black at all. That makes black a sign
    // of drawn text when state 1 is shown.
    source.setStateTexts({"", "Two"});
    source.setStateColors({"#c81e1e", "#1e1ec8"});
    const QByteArray bytes = CompiledRecords::compiled(source);
    pool.publish();
    KMultiStateButton button;
    CompiledRecords::restore(button, bytes);
    button.resize(100, 40);

    const auto count = [](const QImage &image, const QColor &colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3), QColor(0xc8, 0x1e, 0x1e));
    EXPECT_EQ(count(image, Qt::black), 0) << "state 0 has no text";
    button.slotValueChanged(1);
    image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(3, 3), QColor(0x1e, 0x1e, 0xc8));
    EXPECT_GT(count(image, Qt::black), 10) << "state 1 draws its text";
    // Two states have the indexes 0 and 1, so 2 is the null state. The slot takes it directly,
    // with no value mapped first.
    button.slotValueChanged(2);
    image = button.grab().toImage();
    EXPECT_GT(count(image, QColor(255, 220, 0)), 100) << "the null-state picture";
}
