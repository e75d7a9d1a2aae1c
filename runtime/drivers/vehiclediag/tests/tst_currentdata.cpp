// The current-data block through the driver, with raw records from a test
// source: which PIDs a read decodes, the values it stores and hands back,
// writes that a read decodes over, address texts of no block, and one
// golden block with a record for every PID.
#include "currentdata.h"
#include "currentdatagolden.h"
#include "drivervehiclediag.h"
#include "vehiclediagtesting.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CurrentDataTest : public ::testing::Test
{
protected:
    CurrentDataTest()
    {
        auto recordSource = std::make_unique<TestRecordSource>();
        source = recordSource.get();
        driver = std::make_unique<DriverVehicleDiag>(std::move(recordSource));
    }

    QByteArray read(const QString &address, int count = 4) { return driver->read(&node, dataCommand(address, count)); }
    bool write(const QString &address, const QByteArray &data)
    {
        return driver->write(&node, dataCommand(address, data.size()), data);
    }

    NodeChannel node;
    TestRecordSource *source = nullptr;
    std::unique_ptr<DriverVehicleDiag> driver;
};

QList<int> allPids()
{
    QList<int> pids;
    for (int pid = 0; pid < CurrentData::PidCount; ++pid)
        pids.append(pid);
    return pids;
}

} // namespace

TEST_F(CurrentDataTest, CoolantTemperatureIsMinus40WithoutARecordAndAMinus40WithOne)
{
    const QByteArray empty = read(QStringLiteral("CurrentData20"));
    EXPECT_FALSE(driver->hasError());
    EXPECT_EQ(empty, floatBytes(-40.0f));

    source->records[0x05] = QByteArray("\x7b", 1);
    EXPECT_EQ(read(QStringLiteral("CurrentData20")), floatBytes(83.0f));
    EXPECT_EQ(source->asked, QList<int>({0x05, 0x05}));
    EXPECT_TRUE(driver->getLastError().isEmpty());
}

TEST_F(CurrentDataTest, AnOxygenSensorGivesBothValuesAndIsDecodedForEitherOfThem)
{
    // A = 150 is r1, B = 160 is r0.
    source->records[0x14] = QByteArray("\xa0\x96", 2);
    const QByteArray both = read(QStringLiteral("CurrentData280"), 8);
    ASSERT_EQ(both.size(), 8);
    EXPECT_EQ(floatAt(both, 0), 0.75f);
    EXPECT_EQ(floatAt(both, 4), 25.0f);

    source->records[0x14] = QByteArray("\x40\xc8", 2);
    EXPECT_EQ(read(QStringLiteral("CurrentData284")), floatBytes(-50.0f));
    // The first value was stored again too.
    EXPECT_EQ(floatAt(driver->block().bytes(), 280), 1.0f);
    EXPECT_EQ(source->asked, QList<int>({0x14, 0x14}));
}

TEST_F(CurrentDataTest, AReadDecodesThePidsWhoseValuesItReachesToTheThirdByte)
{
    const struct
    {
        const char *address;
        int count;
        QList<int> decoded;
    } cases[] = {
        {"CurrentData20", 2, {}},
        {"CurrentData20", 3, {0x05}},
        {"CurrentData18", 4, {}},
        {"CurrentData19", 4, {0x05}},
        {"CurrentData36", 108, {0x09, 0x0A}},
        {"CurrentData40", 100, {}},
        {"CurrentData1412", 16, {0x4F}},
        {"CurrentData1420", 4, {0x4F}},
        {"CurrentData1704", 4, {0x5F}},
        {"CurrentData1708", 4, {}},
        {"CurrentData1708", 340, {}},
        {"CurrentData0", 2048, allPids()},
        {"CurrentDataCurrentData", 4, {0x00}},
        {"CurrentDataxyz", 4, {0x00}},
    };
    for (const auto &c : cases) {
        source->asked.clear();
        const QByteArray bytes = read(QLatin1String(c.address), c.count);
        EXPECT_EQ(source->asked, c.decoded) << c.address << " " << c.count;
        EXPECT_EQ(bytes.size(), c.count) << c.address;
        EXPECT_FALSE(driver->hasError()) << c.address;
    }
}

TEST_F(CurrentDataTest, AReadThatDecodesNothingGivesTheBytesThatLieThere)
{
    source->records[0x05] = QByteArray("\x64", 1);
    ASSERT_EQ(read(QStringLiteral("CurrentData20")), floatBytes(60.0f));
    source->records[0x05] = QByteArray("\x00", 1);
    source->asked.clear();
    EXPECT_EQ(read(QStringLiteral("CurrentData20"), 2), floatBytes(60.0f).left(2));
    EXPECT_TRUE(source->asked.isEmpty());

    EXPECT_EQ(read(QStringLiteral("CurrentData1708")), QByteArray(4, '\0'));
    const QByteArray written("\x11\x22\x33\x44", 4);
    ASSERT_TRUE(write(QStringLiteral("CurrentData1708"), written));
    EXPECT_EQ(read(QStringLiteral("CurrentData1708")), written);
    EXPECT_TRUE(source->asked.isEmpty());
}

TEST_F(CurrentDataTest, TheWholeBlockDecodesEveryPidInOrderAndComesBackWhole)
{
    const QByteArray block = read(QStringLiteral("CurrentData0"), 2048);
    EXPECT_EQ(source->asked, allPids());
    ASSERT_EQ(block.size(), 2048);
    EXPECT_EQ(block, driver->block().bytes());
    EXPECT_EQ(floatAt(block, 20), -40.0f);
    EXPECT_EQ(floatAt(block, 1544), -32767.0f);
    EXPECT_EQ(floatAt(block, 1696), -210.0f);
}

TEST_F(CurrentDataTest, WrittenBytesStayUntilAReadDecodesOverThem)
{
    ASSERT_TRUE(write(QStringLiteral("CurrentData20"), QByteArray("\x01\x02\x03\x04", 4)));
    EXPECT_FALSE(driver->hasError());
    EXPECT_EQ(driver->block().bytes().mid(20, 4), QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_EQ(read(QStringLiteral("CurrentData20")), floatBytes(-40.0f));
    EXPECT_EQ(driver->block().bytes().size(), 2048);
}

// An address of no block is refused with its text at once (no delay, no
// retry, no record asked) and written as nothing; the block's address after
// it reads again.
TEST_F(CurrentDataTest, AnAddressOfNoBlockIsRefusedAtOnceAndWrittenAsNothing)
{
    node.setRetryTimes(3);
    node.setDelay(10);
    // Case counts: "currentdata" names no block either.
    for (const char *address : {"Speed", "currentdata20", ""}) {
        node.delaysTaken = 0;
        EXPECT_TRUE(read(QLatin1String(address)).isEmpty()) << address;
        EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(driver->getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
        EXPECT_FALSE(write(QLatin1String(address), QByteArray("\x01\x02\x03\x04", 4))) << address;
        EXPECT_EQ(driver->lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(node.delaysTaken, 0) << address;
        EXPECT_TRUE(source->asked.isEmpty()) << address;
        EXPECT_EQ(driver->block().bytes(), QByteArray(2048, '\0')) << address;
    }
    EXPECT_EQ(read(QStringLiteral("CurrentData20")).size(), 4);
    EXPECT_FALSE(driver->hasError());
}

TEST_F(CurrentDataTest, TheFourMaximumValuesComeFromAllFourDataBytes)
{
    source->records[0x4F] = QByteArray("\x02\x01\x04\x03", 4);
    const QByteArray values = read(QStringLiteral("CurrentData1412"), 16);
    ASSERT_EQ(values.size(), 16);
    EXPECT_EQ(intAt(values, 0), 1);
    EXPECT_EQ(intAt(values, 4), 2);
    EXPECT_EQ(intAt(values, 8), 3);
    EXPECT_EQ(intAt(values, 12), 40);
}

TEST_F(CurrentDataTest, ARecordForEveryPidGivesTheGoldenBlock)
{
    for (int pid = 0; pid < CurrentData::PidCount; ++pid)
        source->records[pid] = QByteArray(reinterpret_cast<const char *>(goldenRecords[pid]), 4);
    const QByteArray block = read(QStringLiteral("CurrentData0"), 2048);
    ASSERT_EQ(block.size(), 2048);

    QByteArray untouched = block;
    for (const GoldenValue &golden : goldenValues) {
        if (golden.isFloat)
            EXPECT_EQ(floatAt(block, golden.offset), float(golden.value)) << "offset " << golden.offset;
        else
            EXPECT_EQ(intAt(block, golden.offset), qint32(golden.value)) << "offset " << golden.offset;
        untouched.replace(golden.offset, 4, QByteArray(4, '\0'));
    }
    // Decoding writes nothing between the values of a stretch, nor behind the last.
    EXPECT_EQ(untouched, QByteArray(2048, '\0'));
}

TEST(CurrentDataLayout, ValuesAreNumberedInPidOrderAndTenOpenEachStretch)
{
    const struct
    {
        int pid;
        int firstValue;
        int valueCount;
        int offset;
    } places[] = {
        {0x00, 0, 1, 0},       {0x05, 5, 1, 20},      {0x0A, 10, 1, 140},   {0x14, 20, 2, 280},
        {0x1B, 34, 2, 436},    {0x1C, 36, 1, 444},    {0x20, 40, 1, 560},   {0x24, 44, 2, 576},
        {0x2C, 60, 1, 840},    {0x34, 68, 2, 872},    {0x3C, 84, 1, 1136},  {0x42, 90, 1, 1260},
        {0x4F, 103, 4, 1412},  {0x50, 107, 1, 1428},  {0x55, 112, 2, 1548}, {0x59, 120, 1, 1680},
        {0x5F, 126, 1, 1704},
    };
    for (const auto &p : places) {
        const CurrentData::PidPlace place = CurrentData::pidPlace(p.pid);
        EXPECT_EQ(place.firstValue, p.firstValue) << p.pid;
        EXPECT_EQ(place.valueCount, p.valueCount) << p.pid;
        EXPECT_EQ(CurrentData::valueOffset(place.firstValue), p.offset) << p.pid;
    }
    EXPECT_EQ(CurrentData::decodePid(0x4F, QByteArray()).size(), 16);
}
