#include "plcconnectioninterface.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

AddressInfo addressInfo(const QString &address, int priority)
{
    AddressInfo info;
    info.setAddress(address);
    info.setPriority(priority);
    info.setLength(4);
    info.setRWFlag(AddressInfo::Readonly);
    info.setType(AddressInfo::PlcWord);
    return info;
}

void expectDefaultCommand(const CommunicatorCommand *command)
{
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->address, "S>NULL");
    EXPECT_EQ(command->dataType, CommunicatorCommand::DWordType);
    EXPECT_EQ(command->length, 1);
    EXPECT_EQ(command->scanTime, 1);
    EXPECT_TRUE(command->extraText.isEmpty());
}

TEST(PLCConnectionInterface, ANewObserverHasNoCommand)
{
    PLCConnectionInterface observer;
    EXPECT_EQ(observer.numberOfCommunicateCommand(), 0);
    EXPECT_FALSE(observer.testAddressHit("S>NULL"));
    EXPECT_FALSE(observer.testAddressHit(""));
    EXPECT_EQ(observer.getAddressInfo(), AddressInfo());
}

TEST(PLCConnectionInterface, WithoutAnAddressItAnswersWithTheDefaultCommand)
{
    PLCConnectionInterface observer;
    expectDefaultCommand(observer.command());
    expectDefaultCommand(observer.commandAt(0));
    EXPECT_FALSE(observer.isReadonce());
    EXPECT_FALSE(observer.isBitType());

    // Whatever a caller did to the one handed out before.
    observer.command()->address = "HR1";
    observer.command()->dataType = CommunicatorCommand::BitType;
    expectDefaultCommand(observer.command());
}

TEST(PLCConnectionInterface, TheFirstAddressBecomesOneWordCommand)
{
    PLCConnectionInterface observer;
    const AddressInfo info = addressInfo("HR7", 0);
    observer.setAddressInfo(info);

    EXPECT_EQ(observer.getAddressInfo(), info);
    ASSERT_EQ(observer.numberOfCommunicateCommand(), 1);
    const CommunicatorCommand *command = observer.command();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command, observer.commandAt(0));
    EXPECT_EQ(command->address, "HR7");
    EXPECT_EQ(command->dataType, CommunicatorCommand::WordType);
    EXPECT_EQ(command->length, 1);
    EXPECT_EQ(command->scanTime, 0);
    EXPECT_TRUE(command->extraText.isEmpty());
    EXPECT_TRUE(observer.isReadonce());
    EXPECT_FALSE(observer.isBitType());
    EXPECT_TRUE(observer.testAddressHit("HR7"));
    for (const char *other : {"HR70", "hr7", "HR7_2_1", ""})
        EXPECT_FALSE(observer.testAddressHit(other)) << other;
}

TEST(PLCConnectionInterface, OtherIndexesGiveTheDefaultCommand)
{
    PLCConnectionInterface observer;
    observer.setAddressInfo(addressInfo("HR7", 2));
    for (const int index : {1, -1, 100})
        expectDefaultCommand(observer.commandAt(index));
    EXPECT_EQ(observer.command()->address, "HR7");
}

struct PriorityCase
{
    int priority;
    bool readOnce;
};

class PriorityScan : public testing::TestWithParam<PriorityCase>
{
};

TEST_P(PriorityScan, TheScanModeIsThePriority)
{
    PLCConnectionInterface observer;
    observer.setAddressInfo(addressInfo("HR7", GetParam().priority));
    EXPECT_EQ(observer.command()->scanTime, GetParam().priority);
    EXPECT_EQ(observer.isReadonce(), GetParam().readOnce);
}

INSTANTIATE_TEST_SUITE_P(PLCConnectionInterface, PriorityScan,
                         testing::Values(PriorityCase{0, true}, PriorityCase{1, false}, PriorityCase{2, false}));

TEST(PLCConnectionInterface, ALaterAddressChangesOnlyTheKeptAddress)
{
    PLCConnectionInterface observer;
    observer.setAddressInfo(addressInfo("HR7", 0));
    const CommunicatorCommand *first = observer.command();
    const AddressInfo second = addressInfo("HR9", 2);
    observer.setAddressInfo(second);

    EXPECT_EQ(observer.getAddressInfo(), second);
    EXPECT_EQ(observer.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(observer.command(), first);
    EXPECT_EQ(observer.command()->address, "HR7");
    EXPECT_EQ(observer.command()->scanTime, 0);
    EXPECT_TRUE(observer.testAddressHit("HR7"));
    EXPECT_FALSE(observer.testAddressHit("HR9"));
}

TEST(PLCConnectionInterface, ValuesLeaveItAsItIs)
{
    PLCConnectionInterface observer;
    const AddressInfo info = addressInfo("HR7", 2);
    observer.setAddressInfo(info);
    QObject sender;
    observer.update(&sender, "HR7_2_1", QByteArray::fromHex("0102"));
    observer.update(nullptr, QString(), QByteArray());
    observer.bitupdate(&sender, "HR7_2_1", true);
    observer.bitupdate(nullptr, "HR9_0_1", false);

    EXPECT_EQ(observer.getAddressInfo(), info);
    ASSERT_EQ(observer.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(observer.command()->stringKey(), "HR7_2_1");
    EXPECT_EQ(observer.command()->scanTime, 2);
}

// What the communication core does with it: asks through the observer interface.
TEST(PLCConnectionInterface, ServesAsAValueObserver)
{
    PLCConnectionInterface observer;
    observer.setAddressInfo(addressInfo("DO3", 1));
    ConnectObserverInterface &asObserver = observer;
    EXPECT_EQ(asObserver.numberOfCommunicateCommand(), 1);
    EXPECT_EQ(asObserver.commandAt(0)->stringKey(), "DO3_2_1");
    EXPECT_TRUE(asObserver.testAddressHit("DO3"));
    EXPECT_FALSE(asObserver.isBitType());
}

} // namespace
