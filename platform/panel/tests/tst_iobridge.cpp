// The bridge and clock devices below a root folder of the test's own.
#include "iobridge.h"
#include "rootfolder.h"
#include "zqseriesled.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

bool isOpen(int descriptor)
{
    // F_GETFD only reads the descriptor's flags, so it changes nothing on an open descriptor and
    // fails with -1 on a closed one.
    return ::fcntl(descriptor, F_GETFD) != -1;
}

// A root with the device nodes asked for (plain files: they open, and a
// request on them is sent, though a file does not understand it).
class IoBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
        RootFolder::setRoot(root.path());
        // Descriptors stay open between calls, so one left from another root is closed here and
        // the next use opens the node below this root.
        IoBridge::closeFileDescriptor();
    }
    void TearDown() override
    {
        IoBridge::closeFileDescriptor();
        RootFolder::setRoot(savedRoot);
    }

    void makeNode(const char *name)
    {
        QFile node(root.filePath(QStringLiteral("dev/") + name));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }

    // Read when the fixture is built, before SetUp() moves the root, so that TearDown() can put
    // the earlier root back.
    const QString savedRoot = qEnvironmentVariable("HMI_ROOT_DIR");
    QTemporaryDir root;
    DeviceIoBridge bridge;
};

TEST_F(IoBridgeTest, RequestsGoToTheBridgeWhenItExists)
{
    makeNode("bridge");
    makeNode("rtc");
    const int descriptor = bridge.fileDescriptor();
    EXPECT_GT(descriptor, 0);
    EXPECT_EQ(bridge.fileDescriptor(), descriptor);
    // Each device has a descriptor of its own, so a bridge request cannot land on the clock.
    EXPECT_NE(IoBridge::getRtcFileDescriptor(), descriptor);
    EXPECT_TRUE(bridge.request(ZQseriesLED::KeypadSwitchRequest, 1));
}

TEST_F(IoBridgeTest, WithoutABridgeRequestsAreSkippedAndNeverReachTheClock)
{
    makeNode("rtc");
    const int rtc = IoBridge::getRtcFileDescriptor();
    EXPECT_GT(rtc, 0);
    // Both 0 and -1 count as no device, hence the comparison with 1.
    EXPECT_LT(bridge.fileDescriptor(), 1);
    EXPECT_FALSE(bridge.request(IoBridge::Rs485DirectionOn, 0));
    EXPECT_FALSE(bridge.request(ZQseriesLED::KeypadSwitchRequest, 1));
    EXPECT_EQ(IoBridge::getRtcFileDescriptor(), rtc);
}

TEST_F(IoBridgeTest, AMissingDeviceIsTriedAgainOnEveryCall)
{
    EXPECT_LT(bridge.fileDescriptor(), 1);
    EXPECT_LT(IoBridge::getRtcFileDescriptor(), 1);
    // The nodes appear only after a failed try, with no close in between: a failure is not
    // remembered.
    makeNode("bridge");
    makeNode("rtc");
    EXPECT_GT(bridge.fileDescriptor(), 0);
    EXPECT_GT(IoBridge::getRtcFileDescriptor(), 0);
}

TEST_F(IoBridgeTest, ClosingClosesEachDeviceOnceAndTheNextUseReopens)
{
    makeNode("bridge");
    makeNode("rtc");
    const int bridgeDescriptor = bridge.fileDescriptor();
    const int rtcDescriptor = IoBridge::getRtcFileDescriptor();
    IoBridge::closeFileDescriptor();
    // Checked before anything else is opened, because the system may give a freed number to the
    // next file opened, which would make it look open.
    EXPECT_FALSE(isOpen(bridgeDescriptor));
    EXPECT_FALSE(isOpen(rtcDescriptor));
    IoBridge::closeFileDescriptor();
    // The new descriptor may have the old number again, so only its being open is tested.
    const int reopened = bridge.fileDescriptor();
    EXPECT_GT(reopened, 0);
    EXPECT_TRUE(isOpen(reopened));
}

} // namespace
