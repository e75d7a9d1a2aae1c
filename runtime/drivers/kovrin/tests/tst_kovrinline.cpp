// The Kovrin driver through the serial channel, the controller's end of a
// socat pty pair held by the test, with the recipe runtime of a compiled
// project serving the groups: the bytes as the controller receives them,
// and the pause a marker recipe asks for, timed at the far end.
#include "devicesetting.h"
#include "drivercommand.h"
#include "driverkovrin.h"
#include "driversetting.h"
#include "interface.h"
#include "ptyline.h"
#include "recipedriveraccess.h"
#include "recipemacrowrapper.h"
#include "reciperuntimetesting.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int Marker = 0xAB;

QJsonArray project()
{
    const QStringList fields{"d100", "d101", "d102", "d103_int16"};
    return {recipeGroup(1, "Plain", fields, {10, 20}, {QJsonArray{1, 2, 3, 4}, QJsonArray{5, 6, 7, 8}}),
            recipeGroup(2, "Paused", fields, {10, 20, 30},
                        {QJsonArray{1, 2, 3, 4}, QJsonArray{Marker, Marker, Marker, 2}, QJsonArray{0x105, 6, 7, 8}})};
}

CommunicatorCommand groupBit(int group)
{
    return driverCommand(QStringLiteral("WRP%1").arg(group), CommunicatorCommand::BitType, 1);
}

class KovrinLine : public RecipeRuntimeTest
{
protected:
    KovrinLine()
        : RecipeRuntimeTest(project())
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecipeRuntimeTest::SetUp());
        DriverRecipeAccess::setInstance(&recipes);
        ASSERT_TRUE(line.start()) << qPrintable(line.lastError());
        port = std::make_unique<DeviceSetting>(DEVICE_RS232, line.runtimeSide(), 9600, 8, 0, 0);
        ASSERT_TRUE(channel.init(port.get(), &station) && channel.connect()) << qPrintable(channel.getLastError());
    }
    void TearDown() override
    {
        DriverRecipeAccess::setInstance(nullptr);
        RecipeMacroWrapper::drop();
        RecipeRuntimeTest::TearDown();
    }

    RecipeDriverAccess recipes;
    PtyLine line;
    DriverSetting station{500, 3, 0, 0};
    std::unique_ptr<DeviceSetting> port;
    Interface channel;
    DriverKovrin driver;
};

} // namespace

TEST_F(KovrinLine, TheControllerReceivesEveryFieldOfTheGroupAsOneByte)
{
    ASSERT_TRUE(driver.write(&channel, groupBit(0), QByteArray(1, 1)));
    EXPECT_EQ(line.device().receive(8).toHex(), QByteArray("0102030405060708"));
    EXPECT_TRUE(line.device().drain(300).isEmpty());
    EXPECT_EQ(driver.read(&channel, groupBit(0)).toHex(), QByteArray("01"));
}

TEST_F(KovrinLine, AMarkerRecipeHoldsTheRestOfTheGroupForItsPause)
{
    bool written = false;
    // Timed from before the write: the first bytes are seen here however
    // late this thread runs, so a clock started on them could start well
    // into the pause.
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    std::thread poll([&] { written = driver.write(&channel, groupBit(1), QByteArray(1, 1)); });
    const QByteArray first = line.device().receive(4);
    const QByteArray duringPause = line.device().receive(1, 300);
    const QByteArray rest = line.device().receive(8);
    const qint64 restMs = sinceWrite.elapsed();
    poll.join();

    EXPECT_TRUE(written);
    EXPECT_EQ(first.toHex(), QByteArray("01020304"));
    EXPECT_EQ(duringPause.toHex(), QByteArray()) << "the pause comes after the first recipe";
    // The marker's own bytes follow the pause; a field gives its low byte.
    EXPECT_EQ(rest.toHex(), QByteArray("ababab0205060708"));
    EXPECT_GE(restMs, 550);
    EXPECT_LT(restMs, 1500);
    EXPECT_TRUE(line.device().drain(300).isEmpty());
}
