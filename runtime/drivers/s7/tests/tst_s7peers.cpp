// The S7 library against the snap7 S7 server: connect and PDU length
// negotiation, reads and writes of each area and size, bit writes across
// byte borders, and long transfers split by the negotiated PDU length.
// The server's memory is read and set through its files.
#include "s7session.h"
#include "s7testserver.h"
#include "tcplink.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Copies `count` raw bytes, so that EXPECT_EQ compares contents and length instead of pointers.
QByteArray bytes(const uc *from, int count)
{
    return QByteArray(reinterpret_cast<const char *>(from), count);
}

// A server, a TCP channel to it and a connected S7 session.
class S7ServerTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves only this function, not the test that called it. The tests therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE; without it they would go on with a null session.
    void connectTo(const S7TestServer::Options &options = S7TestServer::Options())
    {
        server = std::make_unique<S7TestServer>(options);
        ASSERT_TRUE(server->start()) << qPrintable(server->lastError());
        link = std::make_unique<TcpLink>(server->port(), 1000);
        ASSERT_TRUE(link->channel.connect());
        session = std::make_unique<S7Session>(&link->channel);
        ASSERT_EQ(daveConnectPLC(dc()), 0);
    }

    // Valid once connectTo() has passed; before that `session` is null.
    _daveConnection *dc() const { return session->dc(); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // session goes before the channel it points to, and the channel before the server.
    std::unique_ptr<S7TestServer> server;
    std::unique_ptr<TcpLink> link;
    std::unique_ptr<S7Session> session;
};

// One memory area under both of its names: `code` and `db` address it through the library, `file`
// through the server's memory. `db` is 0 where the area is not a data block.
struct Area
{
    int code;
    int db;
    const char *file;
};

// Holds DB1 and DB10, so a test that walks this table connects with twoBlocks().
const Area byteAreas[] = {
    {daveDB, 1, "DB1"}, {daveDB, 10, "DB10"}, {daveInputs, 0, "PE"}, {daveOutputs, 0, "PA"}, {daveFlags, 0, "MK"},
};

S7TestServer::Options twoBlocks(int pduLength = 0)
{
    S7TestServer::Options options;
    options.dataBlocks = {1, 10};
    options.pduLength = pduLength;
    return options;
}

} // namespace

TEST_F(S7ServerTest, ConnectNegotiatesTheAskedLength)
{
    ASSERT_NO_FATAL_FAILURE(connectTo());
    EXPECT_EQ(dc()->connected, 1);
    EXPECT_EQ(daveGetMaxPDULen(dc()), 960);
}

TEST_F(S7ServerTest, ServerGrantingLessLowersTheMaximum)
{
    // 240 is below the 960 of the test above, so the library has to take over the server's figure
    // instead of keeping its own.
    ASSERT_NO_FATAL_FAILURE(connectTo(twoBlocks(240)));
    EXPECT_EQ(daveGetMaxPDULen(dc()), 240);
}

TEST_F(S7ServerTest, ReadsAndWritesBytesWordsAndDoubleWordsOfEachArea)
{
    ASSERT_NO_FATAL_FAILURE(connectTo(twoBlocks()));
    // One, two and four bytes. The bytes within a value differ, so a swapped byte order shows.
    const QByteArray values[] = {QByteArray::fromHex("a5"), QByteArray::fromHex("1234"),
                                 QByteArray::fromHex("89abcdef")};
    // Grows by 7 through the 15 passes, from 3 to 101. Odd and even starts alternate, and values
    // of at most four bytes do not overlap.
    int offset = 3;
    for (const Area &area : byteAreas) {
        for (const QByteArray &value : values) {
            ASSERT_EQ(daveWriteBytes(dc(), area.code, area.db, offset, value.size(), value.constData()), 0)
                << area.file << offset;
            // Checked in the server's memory and not by reading back, so that matching mistakes in
            // write and read cannot cancel out.
            EXPECT_EQ(server->memory(area.file, offset, value.size()), value) << area.file << offset;

            // The read gets its own data, placed 100 bytes further on by the server: 1234 becomes
            // 3412. It cannot pass on what the write left behind.
            QByteArray set = value;
            std::reverse(set.begin(), set.end());
            ASSERT_TRUE(server->setMemory(area.file, offset + 100, set));
            uc buffer[4] = {};
            ASSERT_EQ(daveReadBytes(dc(), area.code, area.db, offset + 100, set.size(), buffer), 0) << area.file;
            EXPECT_EQ(bytes(buffer, set.size()), set) << area.file << offset;
            EXPECT_EQ(daveGetAnswLen(dc()), set.size());
            offset += 7;
        }
    }
}

TEST_F(S7ServerTest, TimersAndCountersAreReadAndWrittenAsWords)
{
    ASSERT_NO_FATAL_FAILURE(connectTo());
    const std::pair<int, const char *> areas[] = {{daveTimer, "TM"}, {daveCounter, "CT"}};
    for (const auto &area : areas) {
        // Four bytes, so one write fills two elements: 2125 and 0042.
        const QByteArray value = QByteArray::fromHex("21250042");
        ASSERT_EQ(daveWriteBytes(dc(), area.first, 0, 0, value.size(), value.constData()), 0) << area.second;
        EXPECT_EQ(server->memory(area.second, 0, 4), value) << area.second;
        ASSERT_TRUE(server->setMemory(area.second, 0, QByteArray::fromHex("0999")));
        uc buffer[2] = {};
        ASSERT_EQ(daveReadBytes(dc(), area.first, 0, 0, 2, buffer), 0) << area.second;
        EXPECT_EQ(bytes(buffer, 2).toHex(), QByteArray("0999")) << area.second;
        // Another element: what goes in comes back.
        const QByteArray other = QByteArray::fromHex("0123");
        ASSERT_EQ(daveWriteBytes(dc(), area.first, 0, 6, 2, other.constData()), 0) << area.second;
        // `buffer` still holds 0999 from the read before, so a read that delivers nothing fails
        // the comparison with 0123.
        ASSERT_EQ(daveReadBytes(dc(), area.first, 0, 6, 2, buffer), 0) << area.second;
        EXPECT_EQ(bytes(buffer, 2), other) << area.second;
    }
}

TEST_F(S7ServerTest, BitWritesRunAcrossByteBorders)
{
    ASSERT_NO_FATAL_FAILURE(connectTo(twoBlocks()));
    ASSERT_TRUE(server->setMemory("MK", 10, QByteArray::fromHex("0000")));
    // Bit numbers run on past 7 into the next byte: 6 and 7 give c0 in byte 10, 8 and 9 give 03 in
    // byte 11.
    for (int bit = 6; bit < 10; ++bit)
        ASSERT_EQ(daveSetBit(dc(), daveFlags, 0, 10, bit), 0) << bit;
    EXPECT_EQ(server->memory("MK", 10, 2).toHex(), QByteArray("c003"));
    // One bit on either side of the border: c0 becomes 40 and 03 becomes 02, with the neighbouring
    // bits kept.
    ASSERT_EQ(daveClrBit(dc(), daveFlags, 0, 10, 7), 0);
    ASSERT_EQ(daveClrBit(dc(), daveFlags, 0, 10, 8), 0);
    EXPECT_EQ(server->memory("MK", 10, 2).toHex(), QByteArray("4002"));

    // Starts from all ones, so clearing bit 3 must give f7 and leave the other seven bits alone.
    ASSERT_TRUE(server->setMemory("DB10", 4, QByteArray::fromHex("ff")));
    ASSERT_EQ(daveClrBit(dc(), daveDB, 10, 4, 3), 0);
    EXPECT_EQ(server->memory("DB10", 4, 1).toHex(), QByteArray("f7"));
    // Neither 0 nor 1, so a read that leaves the variable untouched is noticed.
    uc bit = 0xEE;
    // daveReadBits takes one bit address counted from the start of the block: 4 * 8 + 2 is byte 4,
    // bit 2. daveSetBit and daveClrBit take byte and bit apart.
    ASSERT_EQ(daveReadBits(dc(), daveDB, 10, 4 * 8 + 2, 1, &bit), 0);
    EXPECT_EQ(bit, 1);
    ASSERT_EQ(daveReadBits(dc(), daveDB, 10, 4 * 8 + 3, 1, &bit), 0);
    EXPECT_EQ(bit, 0);
}

TEST_F(S7ServerTest, LongTransfersAreSplitByTheNegotiatedLength)
{
    S7TestServer::Options options = twoBlocks(240);
    // Large enough for both ranges below, which end at byte 3019 of DB1 and byte 3006 of DB10.
    options.areaSize = 4096;
    ASSERT_NO_FATAL_FAILURE(connectTo(options));
    QByteArray pattern(3000, '\0');
    // i * 13 alone repeats after 256 bytes. Adding i / 256 shifts each such run, so index 0 gives
    // 0 and index 256 gives 1, and a part repeated or put in the wrong place shows.
    for (int i = 0; i < pattern.size(); ++i)
        pattern[i] = char(i * 13 + i / 256);
    ASSERT_TRUE(server->setMemory("DB1", 20, pattern));

    QByteArray buffer(pattern.size(), '\0');
    // 3000 bytes at 240 per PDU take at least 13 requests, and their parts must join without a
    // gap.
    ASSERT_EQ(daveReadManyBytes(dc(), daveDB, 1, 20, pattern.size(), buffer.data()), 0);
    EXPECT_EQ(buffer, pattern);

    std::reverse(pattern.begin(), pattern.end());
    ASSERT_EQ(daveWriteManyBytes(dc(), daveDB, 10, 7, pattern.size(), pattern.constData()), 0);
    EXPECT_EQ(server->memory("DB10", 7, pattern.size()), pattern);

    // This server does not hold a read to the PDU length: asked for all at
    // once, it sends a packet longer than the receive buffer, which is refused.
    EXPECT_EQ(daveReadBytes(dc(), daveDB, 1, 20, pattern.size(), buffer.data()), daveResShortPacket);
}

TEST_F(S7ServerTest, AddressesTheServerDoesNotHaveGiveItsItemCodes)
{
    ASSERT_NO_FATAL_FAILURE(connectTo(twoBlocks()));
    uc buffer[16];
    // A range past the end of an existing block and a block that does not exist give different
    // codes, the same for reads and writes.
    EXPECT_EQ(daveReadBytes(dc(), daveDB, 1, 1020, 10, buffer), daveAddressOutOfRange);
    EXPECT_EQ(daveReadBytes(dc(), daveDB, 99, 0, 2, buffer), daveResItemNotAvailable);
    const uc value[] = {1, 2};
    EXPECT_EQ(daveWriteBytes(dc(), daveDB, 99, 0, 2, value), daveResItemNotAvailable);
    EXPECT_EQ(daveWriteBytes(dc(), daveDB, 1, 1023, 2, value), daveAddressOutOfRange);
    // The connection goes on.
    EXPECT_EQ(daveReadBytes(dc(), daveDB, 1, 0, 2, buffer), 0);
}

TEST_F(S7ServerTest, SystemStateListsStopAndStartAndTheClock)
{
    ASSERT_NO_FATAL_FAILURE(connectTo());
    uc list[512] = {};
    ASSERT_EQ(daveReadSZL(dc(), 0x0011, 0, list, sizeof list), 0);
    // The answer starts with the list's own ID. The SZL header takes 8 bytes, so a length above 8
    // means that record data follows.
    EXPECT_EQ(daveGetU16from(list), 0x0011);
    EXPECT_GT(daveGetAnswLen(dc()), 8);

    // The CPU state (SZL 0x0424): 4 stop, 8 run.
    ASSERT_EQ(daveStop(dc()), 0);
    ASSERT_EQ(daveReadSZL(dc(), 0x0424, 0, list, sizeof list), 0);
    // Byte 11 is the fourth byte of the first record, after the 8 header bytes.
    EXPECT_EQ(list[11], 0x04);
    ASSERT_EQ(daveStart(dc()), 0);
    ASSERT_EQ(daveReadSZL(dc(), 0x0424, 0, list, sizeof list), 0);
    EXPECT_EQ(list[11], 0x08);
    EXPECT_EQ(daveCopyRAMtoROM(dc()), 0);

    ASSERT_EQ(daveReadPLCTime(dc()), 0);
    ASSERT_GE(daveGetAnswLen(dc()), 10);
    // The year comes as two BCD digits, 0x24 for 2024, hence the modulo 100.
    EXPECT_EQ(daveFromBCD(uc(daveGetU8At(dc(), 2))), QDate::currentDate().year() % 100);
    EXPECT_EQ(daveSetPLCTimeToSystime(dc()), 0);
    // Reads go on after the user data.
    uc buffer[2];
    EXPECT_EQ(daveReadBytes(dc(), daveFlags, 0, 0, 2, buffer), 0);
}
