// The buzzer: its tones on the PWM files, its queue and its switch.
#include "clock.h"
#include "commandrunner.h"
#include "devicetesting.h"
#include "kbuzzer.h"
#include "platform.h"
#include "pwmchannel.h"
#include "waituntil.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>

namespace {

// Writes the files as the panel's channel does and notes each write with
// the clock's time: "time file value". A closed gate holds the buzzer's
// thread at the start of its next tone.
class RecordingPwm : public PwmChannel
{
public:
    QStringList writes() const
    {
        QMutexLocker locker(&m_mutex);
        return m_writes;
    }
    void closeGate() { m_gated = true; }
    void openGate() { m_gate.release(1000); }

protected:
    void write(const QString &file, qint64 value) override
    {
        PwmChannel::write(file, value);
        {
            QMutexLocker locker(&m_mutex);
            m_writes << QStringLiteral("%1 %2 %3").arg(Clock::instance()->monotonicMs() - Start).arg(file).arg(value);
        }
        if (m_gated && file == QLatin1String("pwm0/enable") && value == 1)
            m_gate.acquire();
    }

public:
    static constexpr qint64 Start = 1000000;  // a stepped clock's first time

private:
    mutable QMutex m_mutex;
    QStringList m_writes;
    QSemaphore m_gate;
    bool m_gated = false;
};

// Notes, at each end of the buzzer's work, how many writes the channel had
// seen: tells which round an end closes, whether or not the thread's first,
// empty round ended before the log was made.
class WorkEnds
{
public:
    WorkEnds(KBuzzer *buzzer, const RecordingPwm *pwm)
    {
        QObject::connect(
            buzzer, &KBuzzer::allWorkDone, &m_receiver,
            [this, pwm] {
                QMutexLocker locker(&m_mutex);
                m_writeCounts << pwm->writes().size();
            },
            Qt::DirectConnection);
    }
    int count() const
    {
        QMutexLocker locker(&m_mutex);
        return m_writeCounts.size();
    }
    bool endedAfter(int writes) const
    {
        QMutexLocker locker(&m_mutex);
        return m_writeCounts.contains(writes);
    }

private:
    QObject m_receiver;
    mutable QMutex m_mutex;
    QList<int> m_writeCounts;
};

class KBuzzerTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        makeFolder(PwmChannel::ChannelFolder);
    }
    void TearDown() override
    {
        buzzer.reset();
        DeviceTest::TearDown();
    }

    KBuzzer *makeBuzzer()
    {
        auto channel = std::make_unique<RecordingPwm>();
        pwm = channel.get();
        buzzer = std::make_unique<KBuzzer>(std::move(channel));
        return buzzer.get();
    }
    QString pwmFile(const char *name) const { return QString::fromLatin1(PwmChannel::ChipFolder) + '/' + name; }

    SteppedClock clock;
    RecordingPwm *pwm = nullptr;
    std::unique_ptr<KBuzzer> buzzer;
};

TEST_F(KBuzzerTest, PressBeepsSoundOneAfterAnotherWithThePeriodProgrammedOnce)
{
    KBuzzer *beeper = makeBuzzer();
    WorkEnds ends(beeper, pwm);
    for (int i = 0; i < 3; ++i)
        beeper->makeSound(AbstractBuzzerInterface::PressBeep);
    ASSERT_TRUE(waitUntil([&] { return pwm->writes().size() == 9; }));
    EXPECT_EQ(pwm->writes(), QStringList({"0 pwm0/duty_cycle 0", "0 pwm0/period 344826", "0 pwm0/duty_cycle 172413",
                                          "0 pwm0/enable 1", "100 pwm0/enable 0", "100 pwm0/enable 1",
                                          "200 pwm0/enable 0", "200 pwm0/enable 1", "300 pwm0/enable 0"}));
    EXPECT_TRUE(waitUntil([&] { return ends.endedAfter(9); }));  // after the third tone
    EXPECT_EQ(fileText(pwmFile("pwm0/period")), "344826\n");
    EXPECT_EQ(fileText(pwmFile("pwm0/duty_cycle")), "172413\n");
    EXPECT_EQ(fileText(pwmFile("pwm0/enable")), "0\n");
}

TEST_F(KBuzzerTest, TonesKeepTheirOrderAndLengths)
{
    KBuzzer *beeper = makeBuzzer();
    beeper->makeSound(AbstractBuzzerInterface::LongBeep);
    beeper->makeSound(50, 4600);
    beeper->makeSound(AbstractBuzzerInterface::KeyBeep);
    beeper->makeSound(30, 0);  // no frequency: the channel stays as it is
    ASSERT_TRUE(waitUntil([&] { return pwm->writes().size() == 17; }));
    EXPECT_EQ(pwm->writes(),
              QStringList({"0 pwm0/duty_cycle 0", "0 pwm0/period 866174", "0 pwm0/duty_cycle 433087",
                           "0 pwm0/enable 1", "240 pwm0/enable 0",
                           "240 pwm0/duty_cycle 0", "240 pwm0/period 434782", "240 pwm0/duty_cycle 217391",
                           "240 pwm0/enable 1", "290 pwm0/enable 0",
                           "290 pwm0/duty_cycle 0", "290 pwm0/period 322580", "290 pwm0/duty_cycle 161290",
                           "290 pwm0/enable 1", "350 pwm0/enable 0", "350 pwm0/enable 1", "380 pwm0/enable 0"}));
}

TEST_F(KBuzzerTest, TheChannelIsExportedOnlyWhenMissing)
{
    makeBuzzer();
    buzzer.reset();
    EXPECT_EQ(fileText(pwmFile("export")), "missing");
    QDir(inRoot(PwmChannel::ChannelFolder)).removeRecursively();
    makeBuzzer();
    EXPECT_EQ(fileText(pwmFile("export")), "0\n");
}

TEST_F(KBuzzerTest, SwitchingOffDropsTheQueueAndIsKept)
{
    KBuzzer *beeper = makeBuzzer();
    EXPECT_TRUE(beeper->isBuzzerEnabled());
    QSignalSpy state(beeper, &KBuzzer::buzzerState);
    pwm->closeGate();
    for (int i = 0; i < 3; ++i)
        beeper->makeSound(AbstractBuzzerInterface::ShortBeep);
    ASSERT_TRUE(waitUntil([&] { return pwm->writes().size() == 4; }));  // the first tone is starting
    beeper->setBuzzerEnabled(false);
    beeper->setBuzzerEnabled(false);
    pwm->openGate();
    ASSERT_TRUE(waitUntil([&] { return pwm->writes().size() == 5; }));
    QThread::msleep(50);
    EXPECT_EQ(pwm->writes().size(), 5);
    EXPECT_EQ(pwm->writes().last(), "120 pwm0/enable 0");
    ASSERT_EQ(state.size(), 1);
    EXPECT_FALSE(state.first().first().toBool());

    QSignalSpy done(beeper, &KBuzzer::allWorkDone);
    beeper->makeSound(AbstractBuzzerInterface::ShortBeep);
    EXPECT_EQ(done.size(), 1);  // at once, in the caller's thread
    clock.advance(KSetting::SaveDelayMs);
    EXPECT_EQ(fram.word(KSetting::ValuesAddress + 2 * KSetting::BuzzerSwitch), 0);
    buzzer.reset();
    KSetting::drop();
    EXPECT_FALSE(makeBuzzer()->isBuzzerEnabled());
}

TEST_F(KBuzzerTest, MutedOrUnknownSoundsDoNothing)
{
    KBuzzer *beeper = makeBuzzer();
    WorkEnds ends(beeper, pwm);
    beeper->makeSound(30, 0);  // no frequency: two writes, then the thread waits
    ASSERT_TRUE(waitUntil([&] { return ends.endedAfter(2); }));
    const int endsBefore = ends.count();
    beeper->makeSound(AbstractBuzzerInterface::SoundType(6));
    beeper->makeSound(AbstractBuzzerInterface::SoundType(-1));
    beeper->setLastSound(true);
    beeper->makeSound(AbstractBuzzerInterface::PressBeep);
    beeper->setBuzzerEnabled(false);
    beeper->makeSound(AbstractBuzzerInterface::PressBeep);
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(pwm->writes().size(), 2);
    EXPECT_EQ(ends.count(), endsBefore);
}

TEST_F(KBuzzerTest, NotesAndOctaves)
{
    KBuzzer *beeper = makeBuzzer();
    const struct
    {
        int note, octave, frequency;
    } cases[] = {{0, 0, 17703}, {6, 2, 2481}, {7, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {0, -3, 0}, {3, -2, 53225},
                 {1, 1, 7887}};
    for (const auto &c : cases)
        EXPECT_EQ(beeper->getFrequency(c.note, c.octave), c.frequency) << c.note << " " << c.octave;
}

TEST_F(KBuzzerTest, AnX86PanelHandsTheToneToThePlatformsBeep)
{
    makeFolder("/opt/quenith/bios");
    RecordingCommandRunner runner;
    Platform::getInstance()->setBuzzerOn(true);
    KBuzzer *beeper = makeBuzzer();
    EXPECT_TRUE(beeper->isBuzzerEnabled());
    beeper->makeSound(AbstractBuzzerInterface::PressBeep);
    beeper->makeSound(AbstractBuzzerInterface::KeyBeep);
    beeper->setBuzzerEnabled(false);
    EXPECT_FALSE(Platform::getInstance()->BuzzerOn());
    EXPECT_EQ(runner.commands(), QList<QStringList>({{"beep", "-f", "2900", "-l", "100"},
                                                     {"beep", "-f", "2700", "-l", "100"}}));
    EXPECT_TRUE(pwm->writes().isEmpty());
}

} // namespace
