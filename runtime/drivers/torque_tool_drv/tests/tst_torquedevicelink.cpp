// The driver through the serial channel against the scripted controller on
// a socat pty pair: the power-on test, a work start and its tightening run,
// a TW run, a run's curves handed to the panels, and the controller's
// misbehaviour: a short power-on answer, a frame split by a pause, a wrong
// sum and an unknown code, stray bytes, noise and split frames in a run. Everything is read back through the driver.
#include "cpctorquecontroller.h"
#include "serialdevicelink.h"
#include "seriallistener.h"
#include "torquetesting.h"
#include "waituntil.h"
#include "widgetwrapper.h"

#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int RunWaitMs = 8000;

class TorqueLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(link.start());
        driver.initialize(&link.channel);
    }

    QByteArray read(const char *address, CommunicatorCommand::DataType type = CommunicatorCommand::ByteType,
                    int length = 1)
    {
        return driver.read(&link.channel, torqueCommand(QString::fromLatin1(address), type, length));
    }
    bool write(const char *address, const QByteArray &data, int length = 1,
               CommunicatorCommand::DataType type = CommunicatorCommand::ByteType)
    {
        return driver.write(&link.channel, torqueCommand(QString::fromLatin1(address), type, length), data);
    }
    quint32 dword(const char *address)
    {
        quint32 value = 0;
        const QByteArray bytes = read(address, CommunicatorCommand::DWordType);
        if (bytes.size() == 4)
            std::memcpy(&value, bytes.constData(), 4);
        return value;
    }
    float floatAt(const char *address)
    {
        float value = 0;
        const QByteArray bytes = read(address, CommunicatorCommand::DWordType);
        if (bytes.size() == 4)
            std::memcpy(&value, bytes.constData(), 4);
        return value;
    }
    void passPowerOnTest()
    {
        ASSERT_TRUE(write("SendPowerOnTest", QByteArray(1, 1)));
        ASSERT_TRUE(waitUntil([this] { return read("PowerOnResult27") == QByteArray(1, 1); }, RunWaitMs));
        ASSERT_TRUE(waitUntil([this] { return driver.listener()->isReplyMode(); }));
    }
    bool run(const QList<int> &settings) { return link.device.set(QStringLiteral("RUN"), 0, settings); }

    SerialDeviceLink link{QStringLiteral("torque/torquecontroller.py"), {}, 115200};
    cpcTorqueController driver;
};

} // namespace

TEST_F(TorqueLine, ThePowerOnTestFillsItsRecord)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    const QByteArray record = read("PowerOnResult0", CommunicatorCommand::ByteType, 30);
    EXPECT_EQ(record.left(4).toHex(), "40e20100") << "serial number 123456";
    EXPECT_EQ(record.mid(6, 4).toHex(), "01010101") << "every step passed";
    EXPECT_EQ(record.mid(10, 8).toHex(), "0201b80bd007c800");
    EXPECT_EQ(record.mid(27, 3).toHex(), "010000");
    EXPECT_FALSE(driver.hasError());
}

TEST_F(TorqueLine, AWorkStartRunsATighteningWhoseReplyFillsWorkVar)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    ASSERT_TRUE(run({3, 20, 1250, 3600, 0, 2}));
    // Targets 1000 and 400 at 50 %.
    ASSERT_TRUE(write("WorkVar0", QByteArray::fromHex("e803000090010000"), 2, CommunicatorCommand::DWordType));
    ASSERT_TRUE(write("WorkVar16", QByteArray::fromHex("0132000000"), 5));
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    ASSERT_TRUE(waitUntil([this] { return dword("WorkVar58") == 1; }, RunWaitMs));
    EXPECT_EQ(dword("WorkVar39"), 3600u);
    EXPECT_FLOAT_EQ(floatAt("WorkVar43"), 1250.0f);
    EXPECT_EQ(read("WorkVar51"), QByteArray(1, 0));
    EXPECT_EQ(dword("WorkVar67"), 1u) << "the tightening number";
    EXPECT_EQ(read("statusBarVar0", CommunicatorCommand::DWordType).toHex(), "5f550404");
    const QList<int> sent = link.device.get(QStringLiteral("WORK_START"), 9, 8);
    EXPECT_EQ(sent, (QList<int>{0, 0, 1, 0xF4, 0, 0, 0, 0xC8}));
    EXPECT_EQ(read("WorkStart"), QByteArray(1, 1));
}

TEST_F(TorqueLine, ARunsCurvesReachThePanels)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    ASSERT_TRUE(run({4, 20, 1000, 400, 0, 2}));
    ASSERT_TRUE(write("EnableCurve", QByteArray(1, 1)));
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
    WidgetWrapper *panels = driver.curvePanels();
    ASSERT_TRUE(waitUntil([panels] { return !panels->timeKeys().isEmpty(); }, RunWaitMs));
    const doubleList torque = panels->torqueValues();
    const doubleList angle = panels->angleValues();
    const doubleList keys = panels->timeKeys();
    // Four curve frames and the final reply, pulled down at both ends.
    ASSERT_EQ(torque.size(), 7);
    EXPECT_DOUBLE_EQ(torque.at(1), 2.5);
    EXPECT_DOUBLE_EQ(torque.at(5), 10.0);
    EXPECT_DOUBLE_EQ(angle.at(4), 40.0);
    EXPECT_EQ(torque.last(), 0.0);
    ASSERT_EQ(keys.size(), 7);
    EXPECT_EQ(keys.first(), 0.0);
    for (int i = 1; i < keys.size(); ++i)
        EXPECT_GT(keys.at(i), keys.at(i - 1)) << i;
}

TEST_F(TorqueLine, ATwRunFillsTwWorkVar)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    ASSERT_TRUE(run({2, 20, 800, 250, 1, 2}));
    ASSERT_TRUE(write("TW_WorkStart", QByteArray(1, 1))) << qPrintable(driver.getLastError());
    ASSERT_TRUE(waitUntil([this] { return dword("TW_WorkVar75") == 1; }, RunWaitMs));
    EXPECT_EQ(read("TW_WorkVar37"), QByteArray(1, 1));
    EXPECT_EQ(dword("TW_WorkVar38"), 250u);
    EXPECT_FLOAT_EQ(floatAt("TW_WorkVar42"), 800.0f);
    EXPECT_EQ(read("TW_WorkVar70"), QByteArray(1, 1));
}

TEST_F(TorqueLine, AShortPowerOnAnswerEndsTheTestAsTimedOut)
{
    ASSERT_TRUE(link.device.fault(QStringLiteral("cut"), 1, {{"code", 0x6B}, {"keep", 10}}));
    ASSERT_TRUE(write("SendPowerOnTest", QByteArray(1, 1)));
    ASSERT_TRUE(waitUntil([this] { return read("PowerOnResult27") == QByteArray(1, 1); }, RunWaitMs));
    EXPECT_EQ(read("PowerOnResult29"), QByteArray(1, 1));
    EXPECT_EQ(read("PowerOnResult28"), QByteArray(1, 0));
    // Replies are read from then on all the same.
    ASSERT_TRUE(waitUntil([this] { return driver.listener()->isReplyMode(); }));
    ASSERT_TRUE(link.device.control({{"op", "push"}, {"code", 0x92}}).value("ok").toBool());
    EXPECT_TRUE(waitUntil([this] { return read("statusBarVar0") == QByteArray(1, 95); }, RunWaitMs));
}

TEST_F(TorqueLine, AFrameSplitByAPauseIsLostAndTheNextAfterAPauseCounts)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    ASSERT_TRUE(run({0, 20, 500, 100, 0, 2}));
    ASSERT_TRUE(link.device.fault(QStringLiteral("split"), 1,
                                  {{"code", 0x1A}, {"pause_ms", 2 * SerialDeviceLink::TimeoutMs}}));
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
    QThread::msleep(5 * SerialDeviceLink::TimeoutMs);
    EXPECT_EQ(dword("WorkVar58"), 0u) << "the halves made no frame";
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
    EXPECT_TRUE(waitUntil([this] { return dword("WorkVar58") == 1; }, RunWaitMs));
}

TEST_F(TorqueLine, AWrongSumAndAnUnknownCodeAreNotTaken)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    ASSERT_TRUE(run({0, 20, 500, 100, 0, 2}));
    ASSERT_TRUE(link.device.fault(QStringLiteral("code"), 1, {{"code", 0x1A}}));
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
    QThread::msleep(3 * SerialDeviceLink::TimeoutMs);
    EXPECT_EQ(dword("WorkVar58"), 0u) << "a code no panel knows";
    ASSERT_TRUE(link.device.fault(QStringLiteral("bad_sum"), 1, {{"code", 0x1A}}));
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
    ASSERT_TRUE(waitUntil([this] { return driver.listener()->damagedReplies() == 1; }, RunWaitMs));
    EXPECT_EQ(dword("WorkVar58"), 0u) << "a wrong sum";
    ASSERT_TRUE(run({0, 20, 600, 120, 0, 2}));
    ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
    EXPECT_TRUE(waitUntil([this] { return dword("WorkVar58") == 1; }, RunWaitMs));
    EXPECT_EQ(dword("WorkVar39"), 120u);
}

// A run of four curve frames 50 ms apart and its final reply, with the
// line misbehaving around them: every frame reaches the curve panels and
// the final reply counts. Noise may look like replies with a wrong sum;
// nothing else may.
TEST_F(TorqueLine, EveryFrameOfARunIsTakenWhateverTheLineAddsOrCuts)
{
    ASSERT_NO_FATAL_FAILURE(passPowerOnTest());
    ASSERT_TRUE(write("EnableCurve", QByteArray(1, 1)));
    QByteArray noise;
    for (int i = 0; i < 4000; ++i)
        noise += char((i * 101 + 7) & 0xFF);
    const struct
    {
        const char *name;
        const char *mode;
        QJsonObject parameters;
        bool noise;
    } cases[] = {
        {"a stray byte before the run", "junk", {{"hex", "00"}}, false},
        {"a start code as the stray byte", "junk", {{"hex", "1a"}}, true},
        {"a noise burst before the run", "junk", {{"hex", QString::fromLatin1(noise.toHex())}}, true},
        {"a frame split across reads", "split", {{"at", 7}, {"pause_ms", 30}}, false},
    };
    WidgetWrapper *panels = driver.curvePanels();
    quint32 counted = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 damaged = driver.listener()->damagedReplies();
        ASSERT_TRUE(run({4, 50, 1000, 400, 0, 2}));
        QJsonObject parameters = c.parameters;
        parameters.insert(QStringLiteral("code"), 0x1A);
        ASSERT_TRUE(link.device.fault(QLatin1String(c.mode), 1, parameters));
        ASSERT_TRUE(write("WorkStart", QByteArray(1, 1)));
        ASSERT_TRUE(waitUntil([&] { return dword("WorkVar58") == counted + 1; }, RunWaitMs));
        ++counted;
        // Four curve frames and the final reply, pulled down at both ends.
        EXPECT_TRUE(waitUntil([panels] { return panels->torqueValues().size() == 7; }, RunWaitMs))
            << panels->torqueValues().size();
        if (!c.noise)
            EXPECT_EQ(driver.listener()->damagedReplies(), damaged);
    }
}
