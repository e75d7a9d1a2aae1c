// The S5 programming-port driver: address forms, value layouts, bit read-
// modify-writes, attempts and reconnects, against the scripted S5 of
// s5testing.h.
#include "drivers5pgport.h"
#include "s5testing.h"

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

// An S5 with data block 10 at 0x0F00 (20 data words).
struct S5Fixture : public ::testing::Test
{
    // Data words are addressed one by one: word n of the block lies at 0x0F00 + n, so DB10.DBW4 is
    // the word at 0x0F04.
    S5Fixture() { s5.blocks.insert(10, {0x0F00, 20}); }

    int count(uchar function) const { return s5.functions.count(function); }

    // Declared before the driver and so destroyed after it: the channel outlives the driver that
    // uses it. googletest builds a new fixture for each test, so each starts with a driver that
    // has neither connected nor looked up a block.
    ScriptedS5 s5;
    DriverS5_PG_Port driver;
};

TEST_F(S5Fixture, ReadsEveryAddressKind)
{
    s5.setWord(0x0F04, 0x5A6B);
    s5.setWord(0x0F00, 0x0102);
    s5.setWord(0x0F01, 0x0304);
    s5.setWord(0x0F08, 0x9000); // data word 8: bits 12 and 15
    s5.setWord(0x0080 + 5, 0x00A5);
    s5.setWord(0x0080 + 2, 0x00A8);
    s5.setWord(0x0100 + 6, 0x005A);
    s5.setWord(0x0100 + 7, 0x006B);
    for (int i = 0; i < 4; ++i)
        s5.setWord(0x0200 + 2 + i, quint16(i + 1));
    // The top digit of a timer word is its time base. T12 delivers 0x2123 whole, as 23 21; T10ms12
    // reads the same word with that digit masked off, 0x0123, as 23 01. The base in memory need
    // not match the address: T100ms5 reads a word whose base is 2.
    s5.setWord(0x0400 + 12, 0x2123);
    s5.setWord(0x0400 + 5, 0x2123);
    s5.setWord(0x0400 + 3, 0x3456);
    s5.setWord(0x0500 + 3, 0x0456);

    // Values come low byte first. DBD0 has its high word first in memory, 0x0102 then 0x0304, and
    // gives 04 03 02 01. QW6 is put together from two words, as the input, output and flag areas
    // keep one byte in a word. A bit run is packed from its lowest bit: three bits from I2.3 of
    // 0xA8 (1010 1000) are 1, 0, 1, so 05.
    const struct
    {
        const char *address;
        Type type;
        int length;
        const char *value;
        const char *request; // first and last address of the read
    } cases[] = {
        {"DB10.DBW4", Type::WordType, 1, "6b5a", "0f040f05"},
        {"db10.dbw4", Type::WordType, 1, "6b5a", "0f040f05"},
        {"DB10.DBD0", Type::DWordType, 1, "04030201", "0f000f03"},
        {"IB5", Type::ByteType, 1, "a5", "00850085"},
        {"ib5", Type::ByteType, 1, "a5", "00850085"},
        {"QW6", Type::WordType, 1, "6b5a", "01060107"},
        {"FD2", Type::DWordType, 1, "04030201", "02020205"},
        {"T12", Type::WordType, 1, "2321", "040c040d"},
        {"T10ms12", Type::WordType, 1, "2301", "040c040d"},
        {"T100ms5", Type::WordType, 1, "2301", "04050406"},
        {"t1s3", Type::WordType, 1, "5604", "04030404"},
        {"C3", Type::WordType, 1, "5604", "05030504"},
        {"I2.3", Type::BitRunType, 3, "05", "00820082"},
        {"DB10.DBX8.12", Type::BitType, 1, "01", "0f080f09"},
        {"db10.dbx8.15", Type::BitType, 1, "01", "0f080f09"},
        {"DB10.DBX8.11", Type::BitType, 1, "00", "0f080f09"},
    };
    for (const auto &c : cases) {
        const QByteArray value = driver.read(&s5.channel, driverCommand(c.address, c.type, c.length));
        EXPECT_FALSE(driver.hasError()) << c.address << " " << driver.getLastError().toStdString();
        EXPECT_EQ(value.toHex(), QByteArray(c.value)) << c.address;
        EXPECT_EQ(s5.frames.last().toHex(), QByteArray(c.request)) << c.address;
    }
    EXPECT_EQ(count(0x18), 1);
    EXPECT_EQ(count(0x1A), 1) << "block 10 is looked up once";
}

TEST_F(S5Fixture, WritesEveryAddressKind)
{
    // Starting values other than zero show that the neighbours of a written bit survive: Q4.7
    // turns 0x0001 into 0x0081, and clearing bits 1 and 2 of 0x00FF leaves 0x00F9.
    s5.setWord(0x0100 + 4, 0x0001);
    s5.setWord(0x0F08, 0x0102);
    s5.setWord(0x0080 + 2, 0x00FF);
    // The rows run in order on one memory, and the last one builds on the row before it: DBX8.12
    // makes 0x0102 into 0x1102, then DBX8.1 clears bit 1 and leaves 0x1100. Reordering them breaks
    // the expected words and the frame checked after the loop.
    const struct
    {
        const char *address;
        Type type;
        int length;
        // A short value is filled with zeros at its high end: 01 02 03 for DBD0 is 0x00030201,
        // stored as 0x0003 and 0x0201. A timer address with a unit puts its own base in the top
        // digit, so T10s7 turns 0xF123 into 0x3123.
        const char *value;
        int word;
        QList<quint16> memory; // the words from `word` on afterwards
    } cases[] = {
        {"DB10.DBW4", Type::WordType, 1, "6b5a", 0x0F04, {0x5A6B}},
        {"DB10.DBD0", Type::DWordType, 1, "010203", 0x0F00, {0x0003, 0x0201}},
        {"QW6", Type::WordType, 1, "6b5a", 0x0106, {0x005A, 0x006B}},
        {"IB5", Type::ByteType, 1, "a5", 0x0085, {0x00A5}},
        {"FD2", Type::DWordType, 1, "04030201", 0x0202, {0x0001, 0x0002, 0x0003, 0x0004}},
        {"T12", Type::WordType, 1, "2321", 0x040C, {0x2123}},
        {"T100ms5", Type::WordType, 1, "2301", 0x0405, {0x1123}},
        {"T10s7", Type::WordType, 1, "23f1", 0x0407, {0x3123}},
        {"C3", Type::WordType, 1, "5604", 0x0503, {0x0456}},
        {"Q4.7", Type::BitType, 1, "01", 0x0104, {0x0081}},
        {"I2.1", Type::BitRunType, 2, "00", 0x0082, {0x00F9}},
        {"DB10.DBX8.12", Type::BitType, 1, "01", 0x0F08, {0x1102}},
        {"DB10.DBX8.1", Type::BitType, 1, "00", 0x0F08, {0x1100}},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(driver.write(&s5.channel, driverCommand(c.address, c.type, c.length), QByteArray::fromHex(c.value)))
            << c.address << " " << driver.getLastError().toStdString();
        for (int i = 0; i < c.memory.size(); ++i)
            EXPECT_EQ(s5.word(c.word + i), c.memory.at(i)) << c.address << " word " << i;
    }
    EXPECT_EQ(s5.frames.last().toHex(), QByteArray("0f081100")) << "the bit write sends the whole word back";
}

TEST_F(S5Fixture, RefusedAddresses)
{
    const struct
    {
        const char *address;
        Type type;
        bool write;
        const char *text;
    } cases[] = {
        {"XB5", Type::ByteType, false, "invalid address: XB5"},
        {"XB5", Type::ByteType, true, "invalid address: XB5"},
        {"DB10.DBB4", Type::ByteType, false, "invalid address: DB10.DBB4"},
        {"DB300.DBW0", Type::WordType, false, "invalid address: DB300.DBW0"},
        {"DB300.DBW0", Type::WordType, true, "invalid address: DB300.DBW0"},
        {"DB256.DBX0.1", Type::BitType, false, "invalid address: DB256.DBX0.1"},
        {"DB10.DBX4.16", Type::BitType, false, "invalid address: DB10.DBX4.16"},
        {"I2.8", Type::BitType, false, "invalid address: I2.8"},
        {"I2.3", Type::ByteType, false, "invalid address: I2.3"},
        {"IB5", Type::BitType, true, "can not write bit to IB5"},
    };
    for (const auto &c : cases) {
        // The writes get a value of two bytes, so that a refusal cannot be put down to an empty
        // one.
        const bool done = c.write ? driver.write(&s5.channel, driverCommand(c.address, c.type), QByteArray(2, '\1'))
                                  : !driver.read(&s5.channel, driverCommand(c.address, c.type)).isEmpty();
        EXPECT_FALSE(done) << c.address;
        EXPECT_TRUE(driver.hasError()) << c.address;
        EXPECT_EQ(driver.getLastError(), QString::fromLatin1(c.text)) << c.address;
    }
    // The driver connects before it judges the address, so the first refused case leaves one 0x18
    // here; the later cases find the link already up.
    EXPECT_EQ(s5.functions, QList<uchar>({0x18})) << "nothing but the connect reached the S5";

    ASSERT_FALSE(driver.read(&s5.channel, driverCommand("IB5", Type::ByteType)).isEmpty());
    EXPECT_TRUE(driver.read(&s5.channel, driverCommand("IB5", Type::QWordType)).isEmpty());
    EXPECT_FALSE(driver.write(&s5.channel, driverCommand("IB5", Type::QWordType), QByteArray(8, '\1')));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(s5.functions, QList<uchar>({0x18, 0x04})) << "a data type of no access sends nothing";
}

TEST_F(S5Fixture, NoPlcAtStartFailsAtOnceEveryTime)
{
    s5.silent = true;
    // Two retries are allowed but not spent while there is no link: two rounds of one read and one
    // write make four openings, where retries would make twelve.
    s5.channel.setRetryTimes(2);
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(driver.read(&s5.channel, driverCommand("IB5", Type::ByteType)).isEmpty());
        EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to connect PLC"));
        EXPECT_FALSE(driver.write(&s5.channel, driverCommand("IB5", Type::ByteType), QByteArray(1, '\1')));
        EXPECT_EQ(driver.getLastError(), QStringLiteral("failed to connect PLC"));
    }
    EXPECT_EQ(s5.channel.sent.count(hex("02")), 4) << "one opening a call, no retries";
}

TEST_F(S5Fixture, ASilentPlcIsTriedOnceAndRetriesThenConnectedAgain)
{
    s5.setWord(0x0085, 0x0042);
    s5.channel.setRetryTimes(2);
    // A good read first, so that the silence meets a link already set up. There the retries do
    // count: one attempt and two retries make three openings.
    ASSERT_EQ(driver.read(&s5.channel, driverCommand("IB5", Type::ByteType)).toHex(), QByteArray("42"));
    const int openingsBefore = s5.channel.sent.count(hex("02"));
    s5.silent = true;
    EXPECT_TRUE(driver.read(&s5.channel, driverCommand("IB5", Type::ByteType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read IB5: no message defined!"));
    EXPECT_EQ(s5.channel.sent.count(hex("02")) - openingsBefore, 3);

    s5.silent = false;
    s5.state = ScriptedS5::Idle;
    EXPECT_EQ(driver.read(&s5.channel, driverCommand("IB5", Type::ByteType)).toHex(), QByteArray("42"));
    // One 0x18 belongs to the read before the silence, the other to the read just made: after the
    // failed access the driver connects anew.
    EXPECT_EQ(count(0x18), 2) << "the S5 is asked for its areas again";
}

TEST_F(S5Fixture, ADamagedOrCutReplyIsTriedAgainAndNothingWrongIsDelivered)
{
    s5.setWord(0x0F04, 0x5A6B);
    s5.channel.setRetryTimes(1);
    ASSERT_FALSE(driver.read(&s5.channel, driverCommand("DB10.DBW4", Type::WordType)).isEmpty());
    const QList<std::function<QByteArray(QByteArray)>> damages = {
        [](QByteArray r) { return r.replace(0, 1, "\x01"); }, // header not zero
        [](QByteArray r) { return r.left(6); },               // cut
    };
    for (const auto &damage : damages) {
        int replies = 0;
        // Damages the first reply from here on and passes the later ones through. The lambda
        // refers to `replies`, which ends with this pass of the loop, so it has to be replaced
        // before the next exchange; the next pass, or the assignment after the loop, does that.
        s5.damage = [&](QByteArray r) { return ++replies == 1 ? damage(r) : r; };
        EXPECT_EQ(driver.read(&s5.channel, driverCommand("DB10.DBW4", Type::WordType)).toHex(), QByteArray("6b5a"));
        EXPECT_FALSE(driver.hasError());
    }
    s5.damage = [](QByteArray r) { return r.left(6); };
    EXPECT_TRUE(driver.read(&s5.channel, driverCommand("DB10.DBW4", Type::WordType)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read DB10.DBW4: no message defined!"));
}

TEST_F(S5Fixture, AMissingDleAckFailsTheAccess)
{
    ASSERT_FALSE(driver.read(&s5.channel, driverCommand("IB5", Type::ByteType)).isEmpty());
    // Withheld after the read has set up the link, so that it is the write that misses its
    // acknowledgement. The word at 0x0106 then has to keep its 0.
    s5.frameAck = false;
    EXPECT_FALSE(driver.write(&s5.channel, driverCommand("QW6", Type::WordType), hex("6b5a")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("write  QW6: no message defined!"));
    EXPECT_EQ(s5.word(0x0106), 0);
}

TEST_F(S5Fixture, ABlockMovedWhileTheDriverReconnectsIsUsedWhereItIsNow)
{
    s5.setWord(0x0F04, 0x1111);
    s5.setWord(0x0E04, 0x2222);
    ASSERT_EQ(driver.read(&s5.channel, driverCommand("DB10.DBW4", Type::WordType)).toHex(), QByteArray("1111"));
    s5.silent = true;
    EXPECT_TRUE(driver.read(&s5.channel, driverCommand("DB10.DBW4", Type::WordType)).isEmpty());
    s5.silent = false;
    s5.state = ScriptedS5::Idle;
    // Replaces the entry for block 10, which now starts at 0x0E00. A driver that kept the old
    // address over the reconnect would read 1111, which is still at 0x0F04.
    s5.blocks.insert(10, {0x0E00, 20});
    EXPECT_EQ(driver.read(&s5.channel, driverCommand("DB10.DBW4", Type::WordType)).toHex(), QByteArray("2222"));
    EXPECT_TRUE(driver.write(&s5.channel, driverCommand("DB10.DBW4", Type::WordType), hex("3333")));
    EXPECT_EQ(s5.word(0x0E04), 0x3333);
    EXPECT_EQ(s5.word(0x0F04), 0x1111);
}

TEST(DriverS5_PG_PortTwoLinks, TwoS5sKeepTheirOwnBlocks)
{
    ScriptedS5 first;
    ScriptedS5 second;
    first.blocks.insert(10, {0x0F00, 20});
    second.blocks.insert(10, {0x3000, 20});
    first.setWord(0x0F04, 0x0101);
    second.setWord(0x3004, 0x0202);
    DriverS5_PG_Port one;
    DriverS5_PG_Port two;
    // The second round works with the addresses found in the first. Were they shared between
    // drivers, one of the two would read at the other's address, such as 0x0F04 in the second S5.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(one.read(&first.channel, driverCommand("DB10.DBW4", Type::WordType)).toHex(), QByteArray("0101"));
        EXPECT_EQ(two.read(&second.channel, driverCommand("DB10.DBW4", Type::WordType)).toHex(), QByteArray("0202"));
    }
    EXPECT_TRUE(two.write(&second.channel, driverCommand("DB10.DBW4", Type::WordType), hex("0303")));
    EXPECT_EQ(second.word(0x3004), 0x0303);
    EXPECT_EQ(first.word(0x3004), 0);
}

TEST(S5Values, Conversions)
{
    EXPECT_EQ(S5GetDataLength('B', 3), 3);
    EXPECT_EQ(S5GetDataLength('W', 3), 4);
    EXPECT_EQ(S5GetDataLength('D', 5), 8);
    // Each byte becomes a word with a zero high byte. 'W' and 'D' also turn the order round, high
    // byte first, after filling a short value with zeros: 6b becomes 6b 00 and then 0000 006b.
    EXPECT_EQ(S5GetSafeQFIArray('B', hex("0102")).toHex(), QByteArray("00010002"));
    EXPECT_EQ(S5GetSafeQFIArray('W', hex("6b5a")).toHex(), QByteArray("005a006b"));
    EXPECT_EQ(S5GetSafeQFIArray('W', hex("6b")).toHex(), QByteArray("0000006b"));
    EXPECT_EQ(S5GetSafeQFIArray('D', hex("04030201")).toHex(), QByteArray("0001000200030004"));
    // A value no row expects, so that a code left unset shows up in the first row.
    unsigned char code = 0xFF;
    const struct
    {
        const char *address;
        bool unit;
        unsigned char code;
        int number;
    } timers[] = {
        {"T10ms12", true, 0x00, 12}, {"T100ms5", true, 0x10, 5}, {"t1s3", true, 0x20, 3},
        {"T10S7", true, 0x30, 7},    {"T12", false, 0, 0},       {"T1", false, 0, 0},
    };
    // The code is the time base as it stands in the high byte of the timer word: 0x10 for T100ms5
    // makes 0x0123 into 0x1123. T1 must not pass for the beginning of a unit such as 1s.
    for (const auto &t : timers) {
        EXPECT_EQ(S5UnitTimerGetUnitMask(QString::fromLatin1(t.address), code), t.unit) << t.address;
        if (t.unit) {
            EXPECT_EQ(code, t.code) << t.address;
            EXPECT_EQ(S5GetUnitTimerAddress(QString::fromLatin1(t.address)), t.number) << t.address;
        }
    }
}

} // namespace
