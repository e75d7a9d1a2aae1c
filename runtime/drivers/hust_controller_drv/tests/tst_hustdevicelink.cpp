// The driver through the serial channel against the scripted HUST
// controller on a socat pty pair: the key list growing with the tags read,
// the overflow box for a hundredth key, writes landing in the controller's
// memory, and the controller's misbehaviour: nothing wrong is delivered in
// between and values resume.
#include "driverhustcontroller.h"
#include "husttesting.h"
#include "serialdevicelink.h"
#include "testhost.h"
#include "waituntil.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <future>

#include <gtest/gtest.h>

using Type = CommunicatorCommand::DataType;

namespace {

// The driver needs this mark on the application to serve anything. The destructor takes it away
// again, so it does not outlast the test.
struct PanelRuntimeMark
{
    PanelRuntimeMark() { qApp->setProperty("wxr_env", true); }
    ~PanelRuntimeMark() { qApp->setProperty("wxr_env", QVariant()); }
};

class HustLine : public ::testing::Test
{
protected:
    // When the link does not start, the fatal failure ends SetUp and GoogleTest skips the test
    // body, so no test runs against a dead line.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(link.start()); }

    // Without an answer from the controller the result is -1, seen here as 4294967295, so a failed
    // query cannot pass for the 0 that some tests wait for.
    quint32 memory(int dword) { return quint32(link.device.get(QStringLiteral("d"), dword, 1).value(0, -1)); }
    bool set(int dword, int value) { return link.device.set(QStringLiteral("d"), dword, {value}); }
    // These are the keys the scripted controller holds, not the driver's own list, so they show
    // what really went over the line.
    QStringList deviceKeys()
    {
        QStringList keys;
        for (const QJsonValue &key : link.device.control({{"op", "keys"}}).value(QStringLiteral("keys")).toArray())
            keys << key.toString();
        return keys;
    }
    // This name hides the free function of husttesting.h inside the fixture, which is why the call
    // below needs the leading `::`.
    bool readsResume(const CommunicatorCommand &command, const QByteArray &value, const QList<QByteArray> &earlier = {},
                     int waitMs = ResumeWaitMs)
    {
        return ::readsResume(driver, &link.channel, command, value, earlier, waitMs);
    }

    // The mark comes first because the driver depends on it. The driver comes last, so it is
    // destroyed while the channel in `link` still exists.
    PanelRuntimeMark mark;
    SerialDeviceLink link{QStringLiteral("hust/hustcontroller.py"), {}, 38400, DriverSetting(100, 0, 0, 0)};
    DriverHustController driver;
};

} // namespace

TEST_F(HustLine, TheKeyListGrowsWithTheTagsRead)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(set(100 + i, 1000 + i));
    // The 7 lies in the upper half of d10800, which is where I16 starts, so the word reads 07 00.
    // Bit 8 of d10801 is I40.
    ASSERT_TRUE(set(10800, 0x00070000));
    ASSERT_TRUE(set(10801, 1 << 8));
    const CommunicatorCommand run = driverCommand("DW100", Type::DWordType, 3);
    EXPECT_TRUE(readsResume(run, dwordBytes(1000) + dwordBytes(1001) + dwordBytes(1002)));
    EXPECT_EQ(deviceKeys(), QStringList({"d00100", "d00101", "d00102"}));

    EXPECT_TRUE(readsResume(driverCommand("I16", Type::WordType), hex("0700")));
    EXPECT_TRUE(readsResume(driverCommand("I40", Type::BitType), hex("01")));
    // I16 has already brought d10801 onto the list, so reading I40 adds no key.
    EXPECT_EQ(deviceKeys(), QStringList({"d00100", "d00101", "d00102", "d10800", "d10801"}));

    // The change has to travel through the stream, so the old run is allowed until the new one
    // comes.
    ASSERT_TRUE(set(101, 77));
    EXPECT_TRUE(readsResume(run, dwordBytes(1000) + dwordBytes(77) + dwordBytes(1002),
                            {dwordBytes(1000) + dwordBytes(1001) + dwordBytes(1002)}));
}

TEST_F(HustLine, WritesLandInTheControllersMemory)
{
    // Reading the word first puts d00100 on the list, so the bit write has a cached double word to
    // change.
    const CommunicatorCommand word = driverCommand("B100", Type::DWordType);
    ASSERT_TRUE(readsResume(word, dwordBytes(0)));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("B100.5", Type::BitType), hex("01")));
    EXPECT_TRUE(
        driver.write(&link.channel, driverCommand("DW200", Type::DWordType, 2), dwordBytes(4000000) + dwordBytes(255)));
    // The wait covers the bit and the last double word of the second write. DW200 comes before
    // DW201, so it is expected to be there by then.
    EXPECT_TRUE(waitUntil([&] { return memory(100) == 1u << 5 && memory(201) == 255; }));
    EXPECT_EQ(memory(200), 4000000u);
    EXPECT_TRUE(readsResume(word, dwordBytes(1u << 5), {dwordBytes(0)}));

    // Clearing bit 5, the one bit set, must bring the whole double word back to 0.
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("B100.5", Type::BitType), hex("00")));
    EXPECT_TRUE(waitUntil([&] { return memory(100) == 0; }));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
}

TEST_F(HustLine, AHundredthKeyShowsTheOverflowBoxOnce)
{
    TestScreenController screens;
    screens.setPanelSize(800, 480);
    // The overflow box needs a screen controller to show on. This one is a local, so the host has
    // to let go of it at the end of the test, before it is destroyed.
    KHost::setScreenController(&screens);
    const CommunicatorCommand run = driverCommand("DW0", Type::DWordType, 99);
    ASSERT_TRUE(set(98, 98));
    // A full result has 4 * 99 = 396 bytes. The last double word is checked too, since 98 is the
    // value set in the controller and zeros would not prove a delivery.
    ASSERT_TRUE(waitUntil([&] {
        const QByteArray values = driver.read(&link.channel, run);
        return values.size() == 4 * 99 && values.mid(4 * 98) == dwordBytes(98);
    }, 10000));

    QString text;
    int popupsWhileShown = 0;
    // Runs inside the box's own event loop once it shows: a second
    // overflow while it is open is dropped, then the operator closes it.
    QTimer operatorAtThePanel;
    QObject::connect(&operatorAtThePanel, &QTimer::timeout, [&] {
        // The timer keeps firing, also from the processEvents() call below. `text` is filled
        // before that call, so a nested or later shot returns here and the steps run once.
        if (screens.popupCount() != 1 || !text.isEmpty())
            return;
        text = screens.lastPopup()->findChild<QLabel *>()->text();
        EXPECT_TRUE(driver.read(&link.channel, driverCommand("DW500", Type::DWordType)).isEmpty());
        // A second box would need the event loop to appear. The pause and processEvents() give it
        // that chance before the boxes are counted.
        QThread::msleep(200);
        QApplication::processEvents();
        popupsWhileShown = screens.popupCount();
        screens.lastPopup()->findChild<QPushButton *>()->click();
    });
    operatorAtThePanel.start(20);
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("DW500", Type::DWordType)).isEmpty());
    // The test thread has to process events itself, or neither the box nor the timer would get its
    // turn.
    ASSERT_TRUE(waitUntil([&] { QApplication::processEvents(); return !text.isEmpty(); }));
    EXPECT_EQ(text, QStringLiteral("There are 100 registers to read. It is overflow, Please check it."));
    EXPECT_EQ(popupsWhileShown, 1);
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(driver.sessionKeys().size(), 99);
    // The refused key has reached neither the driver's list nor the controller's.
    EXPECT_EQ(deviceKeys().size(), 99);
    KHost::setScreenController(nullptr);
}

TEST_F(HustLine, ValuesResumeAfterTheControllersMisbehaviour)
{
    // DW1 changes in each round while DW2 keeps 1002, so damage to either field shows up as a run
    // that is neither the old nor the new one.
    const CommunicatorCommand run = driverCommand("DW1", Type::DWordType, 2);
    ASSERT_TRUE(set(1, 30));
    ASSERT_TRUE(set(2, 1002));
    ASSERT_TRUE(readsResume(run, dwordBytes(30) + dwordBytes(1002)));
    const struct
    {
        const char *mode;
        QJsonObject parameters;
    } cases[] = {
        {"junk", {{"hex", "4f4b0d2512"}}},
        {"short_value", {{"index", 1}, {"keep", 5}}},
        {"garble", {{"index", 0}}},
        {"cut", {{"keep", 20}}},
    };
    int value = 30;
    for (const auto &c : cases) {
        // The fault is ordered before the value changes, so the change has to come through the
        // disturbed replies. In the first round `before` holds 30 and the new value is 31.
        // Anything but these two would be a wrong delivery.
        ASSERT_TRUE(link.device.fault(QString::fromLatin1(c.mode), 3, c.parameters));
        const QByteArray before = dwordBytes(value) + dwordBytes(1002);
        ASSERT_TRUE(set(1, ++value));
        EXPECT_TRUE(readsResume(run, dwordBytes(value) + dwordBytes(1002), {before})) << c.mode;
    }
}

TEST_F(HustLine, SilenceTimesOutAndValuesResume)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    ASSERT_TRUE(set(1, 5));
    ASSERT_TRUE(readsResume(dw, dwordBytes(5)));
    ASSERT_TRUE(link.device.fault(QStringLiteral("silence"), 1, {{"ms", 5000}}));
    // The silence of 5000 ms outlasts the read budget, so a read in this loop ends in the
    // time-out. Results before that are of no interest and are dropped.
    ASSERT_TRUE(waitUntil([&] {
        driver.read(&link.channel, dw);
        return driver.getLastError() == QLatin1String("Read Time Out");
    }, 10000));
    ASSERT_TRUE(set(1, 6));
    // The error stands through its countdown, then the new value comes.
    EXPECT_TRUE(readsResume(dw, dwordBytes(6), {dwordBytes(5)}));
}

TEST_F(HustLine, AReadThatTheSessionsEndInterruptsGivesNothingThenValuesResume)
{
    const CommunicatorCommand dw = driverCommand("DW1", Type::DWordType);
    ASSERT_TRUE(set(1, 5));
    driver.setSessionCommand({dw});
    ASSERT_TRUE(readsResume(dw, dwordBytes(5)));
    ASSERT_TRUE(link.device.fault(QStringLiteral("silence"), 1, {{"ms", 5000}}));
    // A reply already on the line when the fault was ordered still comes,
    // as late as two of the line's read time-outs (100 ms each) after its
    // last byte: the read below starts once nothing has reached the cache
    // for 400 ms.
    ASSERT_TRUE(waitUntil([&] {
        // A late reply can fill the cache again after it was emptied, so each round empties it and
        // then looks whether it stayed empty.
        driver.updateDWordByteArray({});
        QThread::msleep(400);
        return driver.blockData().isEmpty();
    }, 3000));
    // The read blocks on the empty cache, so it runs on its own thread. The 200 ms let it reach
    // its wait before the session ends.
    auto waiting = std::async(std::launch::async, [&] { return driver.read(&link.channel, dw); });
    QThread::msleep(200);
    driver.clearSessionCommand();
    const QByteArray got = waiting.get();
    EXPECT_TRUE(got.isEmpty()) << got.toHex().constData();
    // With the session over, a read gives nothing until setSessionCommand() is called again.
    EXPECT_TRUE(driver.read(&link.channel, dw).isEmpty());

    ASSERT_TRUE(set(1, 8));
    driver.setSessionCommand({dw});
    // The controller held 5 when the session was cut off, so that value may still come before the
    // 8.
    EXPECT_TRUE(readsResume(dw, dwordBytes(8), {dwordBytes(5)}));
}
