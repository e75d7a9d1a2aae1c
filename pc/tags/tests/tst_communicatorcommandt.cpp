// The lockable command value: its key, sizes, names, stream and addresses.

#include "communicatorcommand.h"
#include "communicatorcommandt.h"

#include <QBuffer>
#include <QDataStream>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Goes through the plain command structure and casts the number to its enumeration, so that values
// without a name, such as -1 or 5, can be tested too.
CommunicatorCommandT commandOf(const QString &address, int dataType, int length)
{
    CommunicatorCommand command;
    command.address = address;
    command.dataType = CommunicatorCommand::DataType(dataType);
    command.length = length;
    return CommunicatorCommandT(command);
}

TEST(CommunicatorCommandT, ADefaultValueIsNullWithoutKey)
{
    const CommunicatorCommandT command;
    EXPECT_TRUE(command.isNull());
    EXPECT_TRUE(command.stringKey().isEmpty());
    // A null command still describes itself as one double word of 4 bytes, so a size above zero
    // does not mean that the command is set. isNull() has to be asked for that.
    EXPECT_EQ(command.dataTypeName(), QStringLiteral("Double Word"));
    EXPECT_EQ(command.getDataSize(), 4);
    EXPECT_FALSE(command.isReadOnce());
    EXPECT_FALSE(command.isBlockCommand());
}

TEST(CommunicatorCommandT, TakesACommandAndItsKey)
{
    const CommunicatorCommandT command = commandOf("1-D100", 2, 3);
    // The key joins address, data type and length with underscores. Three words of 2 bytes each
    // give the size 6 checked below.
    EXPECT_EQ(command.stringKey(), QStringLiteral("1-D100_2_3"));
    EXPECT_EQ(CommunicatorCommandT::getStationId(command), 1);
    EXPECT_EQ(CommunicatorCommandT::getAddressString(command), QStringLiteral("D100"));
    EXPECT_EQ(command.getDataSize(), 6);
    EXPECT_TRUE(command.isBlockCommand());
    EXPECT_FALSE(command.isNull());
}

TEST(CommunicatorCommandT, SplitsStationAndAddressAtEveryDash)
{
    // Only the first two parts around the dashes count: 1-2-D100 gives station 1 and address "2",
    // and D100 is left out. Without a dash the station is -1, while a station text that is empty
    // or no number gives 0.
    const struct
    {
        const char *address;
        int station;
        const char *rest;
    } cases[] = {{"1-2-D100", 1, "2"}, {"-D100", 0, "D100"}, {"D100", -1, "D100"}, {"x-D1", 0, "D1"}};
    for (const auto &c : cases) {
        const CommunicatorCommandT command = commandOf(c.address, 2, 1);
        EXPECT_EQ(CommunicatorCommandT::getStationId(command), c.station) << c.address;
        EXPECT_EQ(CommunicatorCommandT::getAddressString(command), QLatin1String(c.rest)) << c.address;
    }
}

TEST(CommunicatorCommandT, SizesAndNamesByDataType)
{
    // Five words take 10 bytes and five double words 20. Type 4 is also counted with 4 bytes per
    // element but has no name of its own, and types outside the known range count one byte per
    // element.
    const struct
    {
        int dataType;
        int length;
        int size;
        const char *name;
    } cases[] = {{0, 1, 1, "Bit"},         {0, 0, 0, "Bit"},          {0, 7, 1, "Bit"},
                 {0, 8, 2, "Bit"},         {0, 16, 3, "Bit"},         {1, 5, 5, "Byte"},
                 {2, 5, 10, "Word"},       {3, 5, 20, "Double Word"}, {4, 5, 20, "unknow type"},
                 {5, 5, 5, "unknow type"}, {-1, 5, 5, "unknow type"}};
    for (const auto &c : cases) {
        const CommunicatorCommandT command = commandOf("D0", c.dataType, c.length);
        EXPECT_EQ(command.getDataSize(), c.size) << c.dataType << " x " << c.length;
        EXPECT_EQ(command.dataTypeName(), QLatin1String(c.name)) << c.dataType;
    }
}

TEST(CommunicatorCommandT, StreamsItsFourFieldsAndKeepsTheReadersKey)
{
    CommunicatorCommandT written = commandOf("2-M7", 1, 9);
    // A scan time of 0 is what makes isReadOnce() true, so the reader below can show that this
    // field arrived.
    written.m_scanTime = 0;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        written.outputDataStream(out);
    }
    // Scan time 0, data type 1 and length 9 come first, each as four bytes with the highest byte
    // first, which makes 12 bytes. The address follows them. Changing this order or a width breaks
    // reading of data already written.
    EXPECT_EQ(bytes.left(12), QByteArray::fromHex("000000000000000100000009"));
    CommunicatorCommandT read = commandOf("D0", 3, 1);
    QDataStream in(bytes);
    read.inputDataStream(in);
    EXPECT_EQ(read.m_scanTime, 0);
    EXPECT_TRUE(read.isReadOnce());
    EXPECT_EQ(read.m_dataType, 1);
    EXPECT_EQ(read.m_length, 9);
    EXPECT_EQ(read.m_address, QStringLiteral("2-M7"));
    // Reading replaces the fields but not the key, which still describes the reader's former
    // content. It takes a call of makekey() to bring it up to date.
    EXPECT_EQ(read.stringKey(), QStringLiteral("D0_3_1"));
}

TEST(CommunicatorCommandT, ACopyHasTheFieldsAndALockOfItsOwn)
{
    CommunicatorCommandT original = commandOf("1-D100", 2, 3);
    CommunicatorCommandT copy = original;
    // Changing a field does not touch the key, so makekey() has to follow. The copy must keep its
    // old length and key, which shows that nothing is shared between the two.
    original.m_length = 4;
    original.makekey();
    EXPECT_EQ(copy.stringKey(), QStringLiteral("1-D100_2_3"));
    EXPECT_EQ(copy.getDataSize(), 6);

    // Described from several threads at once.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 4; ++i) {
        // The threads use the original by reference, so they have to be finished before it goes
        // out of scope. Each mixes rewriting the key with reading the size, both on the same
        // object.
        threads.emplace_back(QThread::create([&original] {
            for (int n = 0; n < 2000; ++n) {
                original.makekey();
                original.getDataSize();
            }
        }));
        threads.back()->start();
    }
    // The limit of ten seconds ends the wait if a lock is never released, instead of blocking the
    // test run for good.
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(10000));
    // The length was set to 4 before the threads started, so every one of them builds the same key
    // and the result does not depend on their order.
    EXPECT_EQ(original.stringKey(), QStringLiteral("1-D100_2_4"));
}

} // namespace
