/*
 * Sends Modbus requests to a SlaveConnection over fake links and checks the reply bytes and the
 * state left behind. A request settled by a cache, a refusal or a link's own write ends at once in
 * W. One that needs the poll thread ends in S, and the test plays that thread: it takes the line
 * with nextRequest, answers under the same transaction and calls answered. SlaveRequests holds the
 * tag map, and CachedSlaveRequests runs the same map in read-cache mode with shared values and
 * error counts. Link values are low byte first, Modbus registers high byte first, so 3412 is
 * register 0x1234.
 */
#include "slavetesting.h"
#include "modbuslinkerrorcounters.h"
#include "sharedvaluecache.h"
#include "synccommtools.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

// Returned by request and answered: W means the reply is ready and the next request may come, S
// that at least one link still owes an answer. The response is compared after W.
enum { W = ModbusStateContext::WaitingForRequest, S = ModbusStateContext::WaitingForAnswers };

// Two links with a few tags on each: words, a double word at holding
// register 10, bits as coils and discrete inputs.
struct SlaveRequests : testing::Test
{
    SlaveRequests()
    {
        driver.links.insert(1, &link);
        driver.links.insert(2, &other);
        driver.addTag(1, 1, CommunicatorCommand::WordType, QStringLiteral("D0"));
        driver.addTag(2, 1, CommunicatorCommand::WordType, QStringLiteral("D1"));
        driver.addTag(3, 1, CommunicatorCommand::DWordType, QStringLiteral("D10"));
        driver.addTag(4, 1, CommunicatorCommand::BitType, QStringLiteral("M0"));
        driver.addTag(5, 2, CommunicatorCommand::BitType, QStringLiteral("M1"));
        driver.addTag(6, 2, CommunicatorCommand::WordType, QStringLiteral("D20"));
        // Registers 1 and 11 have no entry of their own: 1 is a real gap, while 11 is covered by
        // the double word at 10. Coil 0 and discrete input 1 share bit M0, and input register 5
        // shares D0 with holding register 0.
        driver.holding = {{0, 1}, {2, 2}, {10, 3}, {20, 6}};
        driver.coils = {{0, 4}, {3, 5}};
        driver.discretes = {{1, 4}};
        driver.inputs = {{5, 1}};
    }

    void cache(SlaveTestLink &on, int tagId, const char *hex)
    {
        // The value is filed under the string key of the tag's command, such as D0_2_1 for tag 1,
        // which is also the key that read and write lines to the link carry. The hex is in the
        // link's byte order, low byte first.
        on.cache.insert(driver.tags.value(tagId).command.stringKey(), QByteArray::fromHex(hex));
    }

    SlaveTestLink link;
    SlaveTestLink other;
    FakeSlaveDriver driver;
};

struct Exchange
{
    // Printed with a failed comparison, as the rows of a table share the same EXPECT lines.
    const char *name;
    QByteArray request;
    QByteArray response;
};

} // namespace

// With every mapped value in a link cache, no read has to wait, even where one request takes
// values from both links, as the coil read does with M0 and M1.
TEST_F(SlaveRequests, CachedValuesAreAnsweredAtOnce)
{
    cache(link, 1, "3412");
    cache(link, 2, "0100");
    cache(link, 3, "78563412");
    cache(link, 4, "01");
    cache(other, 5, "01");
    // Coils 0 and 3 are set, so the coil byte is 1 + 8 = 0x09. Nine discrete inputs need two
    // bytes, and input 1 sets bit 1 of the first, which gives 02 00. D10 holds 0x12345678:
    // register 10 is its low word 0x5678, and a read of register 10 alone returns just that half.
    const Exchange exchanges[] = {
        {"registers, unmapped read 0", readRequest(3, 0, 3), QByteArray::fromHex("0306123400000001")},
        {"32-bit tag at 10, low word first", readRequest(3, 10, 2), QByteArray::fromHex("030456781234")},
        {"high word behind the request", readRequest(3, 10, 1), QByteArray::fromHex("03025678")},
        {"input registers", readRequest(4, 5, 1), QByteArray::fromHex("04021234")},
        {"coils, least significant first", readRequest(1, 0, 4), QByteArray::fromHex("010109")},
        {"discrete inputs", readRequest(2, 0, 9), QByteArray::fromHex("02020200")},
    };
    for (const Exchange &exchange : exchanges) {
        // A connection per row keeps the state left by one request out of the next.
        SlaveConnection connection(driver);
        EXPECT_EQ(connection.request(exchange.request), W) << exchange.name;
        EXPECT_EQ(connection.response(), exchange.response) << exchange.name;
    }
}

// Refusals are decided without waiting for a link, so the state is W in each row. A read with a
// bad quantity gets code 2, as an unmapped address does, while a write with a bad quantity or byte
// count gets 3.
TEST_F(SlaveRequests, RefusedRequestsGetTheirExceptionCodes)
{
    driver.addTag(9, 1, CommunicatorCommand::WordType, QStringLiteral("D9"));
    // Link 7 is not among the driver's links, so this tag has an address but nothing to read it
    // from.
    driver.addTag(11, 7, CommunicatorCommand::WordType, QStringLiteral("D7"));
    driver.holding.insert(30, 9);
    driver.coils.insert(30, 9);
    driver.holding.insert(40, 11);
    // The quantities sit one past the limits: 125 registers or 2000 coils to read, 123 registers
    // or 1968 coils to write. 1969 coils fill 247 bytes, so that row fails on the quantity and not
    // on its byte count. In the last row nine coils would need two bytes, but the frame carries
    // one.
    const Exchange exchanges[] = {
        {"126 registers", readRequest(3, 0, 126), exceptionPdu(3, 2)},
        {"no registers", readRequest(3, 0, 0), exceptionPdu(3, 2)},
        {"2001 coils", readRequest(1, 0, 2001), exceptionPdu(1, 2)},
        {"nothing mapped", readRequest(3, 100, 5), exceptionPdu(3, 2)},
        {"beyond the address range", readRequest(3, 65535, 2), exceptionPdu(3, 2)},
        {"register tag read as coil", readRequest(1, 30, 1), exceptionPdu(1, 2)},
        {"tag without link", readRequest(3, 40, 1), exceptionPdu(3, 2)},
        {"124 registers written", writeRegistersRequest(0, QVector<quint16>(124, 0)), exceptionPdu(16, 3)},
        {"1969 coils written", writeCoilsRequest(0, 1969, QByteArray(247, '\0')), exceptionPdu(15, 3)},
        {"single write unmapped", writeSingleRequest(6, 100, 1), exceptionPdu(6, 2)},
        {"single coil on a register tag", writeSingleRequest(5, 30, 0xFF00), exceptionPdu(5, 2)},
        {"read frame too short", QByteArray::fromHex("03000000"), exceptionPdu(3, 3)},
        {"byte count larger than the data", QByteArray::fromHex("10000000010400010002"), exceptionPdu(16, 3)},
        {"byte count not the quantity's", QByteArray::fromHex("1000000002020001"), exceptionPdu(16, 3)},
        {"coil bytes short", QByteArray::fromHex("0f000000090101"), exceptionPdu(15, 3)},
    };
    for (const Exchange &exchange : exchanges) {
        SlaveConnection connection(driver);
        EXPECT_EQ(connection.request(exchange.request), W) << exchange.name;
        EXPECT_EQ(connection.response(), exchange.response) << exchange.name;
    }
}

// Tag 4 is the bit M0, put here at a holding register. The address is mapped, but the type does
// not fit a register, and the reply is the same code 2 as for an unmapped address.
TEST_F(SlaveRequests, BitTagInARegisterReadIsRefused)
{
    driver.holding.insert(50, 4);
    SlaveConnection connection(driver);
    connection.request(readRequest(3, 50, 1));
    EXPECT_EQ(connection.response(), exceptionPdu(3, 2));
}

TEST_F(SlaveRequests, LinkInErrorRefusesASynchronousRead)
{
    // Nothing is cached for register 0, so the read depends on the link, and its error state gives
    // code 16 rather than the 2 of a bad address.
    link.failing = true;
    SlaveConnection connection(driver);
    connection.request(readRequest(3, 0, 1));
    EXPECT_EQ(connection.response(), exceptionPdu(3, 16));
}

TEST_F(SlaveRequests, SingleCoilWritesOneOrZero)
{
    // With prevent set, the write is made through the link's own write within the request, so it
    // shows up in link.writes and the state goes straight back to W.
    driver.prevent = true;
    struct Case
    {
        quint16 word;
        const char *written;
    };
    // Only 0xFF00 sets the coil here; 0x1234 is written as 00 just like 0x0000. The reply repeats
    // the request in all three cases, so the master gets back the word it sent and not the value
    // written.
    for (const Case &item : {Case{0xFF00, "01"}, Case{0x0000, "00"}, Case{0x1234, "00"}}) {
        link.writes.clear();
        SlaveConnection connection(driver);
        const QByteArray request = writeSingleRequest(5, 0, item.word);
        EXPECT_EQ(connection.request(request), W);
        EXPECT_EQ(connection.response(), request);
        EXPECT_EQ(link.writes, QStringList{QStringLiteral("M0_0_1=") + QLatin1String(item.written)});
    }
}

// The register word 0x1234 matches the cached bytes 3412 once the byte order is swapped. The reply
// is then the plain echo, with neither a direct write nor a line for the poll thread.
TEST_F(SlaveRequests, ValueEqualToTheCachedOneIsEchoedWithoutAWrite)
{
    cache(link, 1, "3412");
    SlaveConnection connection(driver);
    const QByteArray request = writeSingleRequest(6, 0, 0x1234);
    EXPECT_EQ(connection.request(request), W);
    EXPECT_EQ(connection.response(), request);
    EXPECT_TRUE(link.writes.isEmpty());
    EXPECT_TRUE(link.nextRequest(0).isEmpty());
}

// What the cache of a link in error holds is not known to be the device's:
// a write of that value goes through the link like any other, to the poll
// thread or straight to the link's own write, and fails as the link fails
// it. Once the link is sound again the same write is echoed without one.
TEST_F(SlaveRequests, AWriteOfTheCachedValueToALinkInErrorGoesThroughTheLink)
{
    cache(link, 1, "3412");
    cache(link, 4, "01");
    struct Case
    {
        const char *name;
        QByteArray request;
        const char *key;
        const char *value;
        QByteArray reply;
    };
    // Each value equals what is cached for its tag, so a sound link would get no write at all. The
    // single writes are answered with the whole request, the multiple ones with function, start
    // address and quantity only.
    const Case cases[] = {
        {"single register", writeSingleRequest(6, 0, 0x1234), "D0_2_1", "3412", writeSingleRequest(6, 0, 0x1234)},
        {"single coil", writeSingleRequest(5, 0, 0xFF00), "M0_0_1", "01", writeSingleRequest(5, 0, 0xFF00)},
        {"multiple registers", writeRegistersRequest(0, {0x1234}), "D0_2_1", "3412",
         QByteArray::fromHex("1000000001")},
        {"multiple coils", writeCoilsRequest(0, 1, QByteArray::fromHex("01")), "M0_0_1", "01",
         QByteArray::fromHex("0f00000001")},
    };
    for (const Case &c : cases) {
        // The first byte of the request is the function code. Functions 5 and 6 travel as a Write
        // line and 15 and 16 as a MultiWrite line, so the answer has to be packed by the matching
        // function.
        const int function = c.request.at(0);
        const bool single = function == 5 || function == 6;
        for (const bool atOnce : {false, true}) {
            const std::string name = std::string(c.name) + (atOnce ? ", written at once" : ", by the poll thread");
            driver.prevent = atOnce;
            link.failing = true;
            // Makes the link's own write report failure. It matters for the direct route only; on
            // the other route the failure comes from the false packed into the answer line.
            link.writeResult = false;
            link.writes.clear();
            SlaveConnection connection(driver);
            const int state = connection.request(c.request);
            if (atOnce) {
                EXPECT_EQ(state, W) << name;
                EXPECT_EQ(link.writes, QStringList{QStringLiteral("%1=%2").arg(c.key, c.value)}) << name;
            } else {
                // ASSERT and not EXPECT: if the connection is not waiting, there is no request
                // line to take a transaction from, and the steps below would have nothing to work
                // on.
                ASSERT_EQ(state, S) << name;
                const QByteArray asked = link.nextRequest();
                EXPECT_EQ(SlaveTestLink::codeOf(asked), single ? SyncComm::Write : SyncComm::MultiWrite) << name;
                EXPECT_TRUE(asked.endsWith(QStringLiteral("\t%1\t%2\n").arg(c.key, c.value).toLatin1()))
                    << name << ": " << asked.constData();
                char line[64];
                // The answer must carry the transaction number of the line it answers, so it is
                // read out of the request and not made up.
                const quint16 transaction = SlaveTestLink::transactionOf(asked);
                link.answer(QByteArray(line, single ? PackSyncWriteRsp(line, sizeof line, transaction, false)
                                                    : PackSyncMultiWriteRsp(line, sizeof line, transaction, false)));
                EXPECT_EQ(connection.answered(link), W) << name;
            }
            EXPECT_EQ(connection.response(), exceptionPdu(function, 16)) << name;

            // The same connection repeats the same request once the link is sound. The direct
            // route left an entry in link.writes, so the list is emptied first; otherwise the
            // check that no write happened would see the old one.
            link.failing = false;
            link.writes.clear();
            EXPECT_EQ(connection.request(c.request), W) << name;
            EXPECT_EQ(connection.response(), c.reply) << name << ": the link is sound again";
            EXPECT_TRUE(link.writes.isEmpty()) << name;
            EXPECT_TRUE(link.nextRequest(0).isEmpty()) << name;
        }
    }
}

// The link's own write returns false, and that result becomes code 16 in the reply. The attempt is
// still recorded: register 2 is D1, and 7 is written as 0700.
TEST_F(SlaveRequests, RefusedSynchronousWriteGetsSixteen)
{
    driver.prevent = true;
    link.failing = true;
    link.writeResult = false;
    SlaveConnection connection(driver);
    EXPECT_EQ(connection.request(writeSingleRequest(6, 2, 7)), W);
    EXPECT_EQ(connection.response(), exceptionPdu(6, 16));
    EXPECT_EQ(link.writes, QStringList{QStringLiteral("D1_2_1=0700")});
}

// A link without the line protocol (the panel's own memory) is written
// through its own write, whose result is the reply.
TEST_F(SlaveRequests, ALinkWithoutLineProtocolIsWrittenAtOnce)
{
    SlaveTestLink memory;
    // This makes the write direct although prevent is left false, so each case below ends in W
    // without a line to answer.
    memory.lendsSockets = false;
    driver.links.insert(3, &memory);
    driver.addTag(8, 3, CommunicatorCommand::WordType, QStringLiteral("@0"));
    driver.addTag(9, 3, CommunicatorCommand::BitType, QStringLiteral("@1.3"));
    driver.holding.insert(30, 8);
    driver.coils.insert(30, 9);
    struct Case
    {
        QByteArray request;
        bool written;
        QByteArray response;
        const char *write;
    };
    // Address 30 leads to tag 8 as a register and to tag 9 as a coil, since the two tables are
    // separate. In the reply to function 16, 001e is address 30 and 0001 the quantity. The last
    // two rows have the link refuse the write, which gives code 16 for a single and a multiple
    // write alike.
    const Case cases[] = {
        {writeSingleRequest(6, 30, 0x1234), true, writeSingleRequest(6, 30, 0x1234), "@0_2_1=3412"},
        {writeRegistersRequest(30, {7}), true, QByteArray::fromHex("10001e0001"), "@0_2_1=0700"},
        {writeSingleRequest(5, 30, 0xFF00), true, writeSingleRequest(5, 30, 0xFF00), "@1.3_0_1=01"},
        {writeSingleRequest(6, 30, 1), false, exceptionPdu(6, 16), "@0_2_1=0100"},
        {writeRegistersRequest(30, {2}), false, exceptionPdu(16, 16), "@0_2_1=0200"},
    };
    for (const Case &item : cases) {
        memory.writes.clear();
        memory.writeResult = item.written;
        SlaveConnection connection(driver);
        EXPECT_EQ(connection.request(item.request), W) << item.request.toHex().constData();
        EXPECT_EQ(connection.response(), item.response) << item.request.toHex().constData();
        EXPECT_EQ(memory.writes, QStringList{QLatin1String(item.write)});
    }
}

// Nothing is cached for D0, so the value cannot be found unchanged and has to be written. The line
// ends with the key and the bytes in link order, 3412 for 0x1234, and the echo is checked only
// after the link has confirmed.
TEST_F(SlaveRequests, SingleWriteGoesToThePollThread)
{
    SlaveConnection connection(driver);
    const QByteArray request = writeSingleRequest(6, 0, 0x1234);
    ASSERT_EQ(connection.request(request), S);
    const QByteArray asked = link.nextRequest();
    EXPECT_EQ(SlaveTestLink::codeOf(asked), SyncComm::Write);
    EXPECT_TRUE(asked.endsWith("\tD0_2_1\t3412\n")) << asked.constData();
    char line[64];
    link.answer(QByteArray(line, PackSyncWriteRsp(line, sizeof line, SlaveTestLink::transactionOf(asked), true)));
    EXPECT_EQ(connection.answered(link), W);
    EXPECT_EQ(connection.response(), request);
}

// The line is delivered and answered, but the answer reports failure. The connection still returns
// to W, so a failed write costs the master an exception and does not leave the connection waiting.
TEST_F(SlaveRequests, FailedWriteAnswerGetsSixteen)
{
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(writeSingleRequest(6, 0, 1)), S);
    const QByteArray asked = link.nextRequest();
    char line[64];
    link.answer(QByteArray(line, PackSyncWriteRsp(line, sizeof line, SlaveTestLink::transactionOf(asked), false)));
    EXPECT_EQ(connection.answered(link), W);
    EXPECT_EQ(connection.response(), exceptionPdu(6, 16));
}

TEST_F(SlaveRequests, MultipleWriteSplitsByLinkAndSkipsUnmappedAndUnchanged)
{
    // Register 2 is written with 2, the value cached here as 0200, so D1 must be missing from the
    // line sent to the first link.
    cache(link, 2, "0200");
    SlaveConnection connection(driver);
    // Registers 0 to 21: D0 = 0x0001, D1 unchanged, D10 = 0x00050004 and
    // D20 on the other link.
    QVector<quint16> registers(22, 0xEEEE);
    // The registers left at 0xEEEE are unmapped: they are skipped without an error, and the filler
    // would stand out if one were sent. Registers 10 and 11 join low word first, 4 and 5, into
    // 0x00050004, whose link bytes are 04000500.
    registers[0] = 1;
    registers[2] = 2;
    registers[10] = 4;
    registers[11] = 5;
    registers[20] = 9;
    ASSERT_EQ(connection.request(writeRegistersRequest(0, registers)), S);
    const QByteArray first = link.nextRequest();
    const QByteArray second = other.nextRequest();
    EXPECT_EQ(SlaveTestLink::codeOf(first), SyncComm::MultiWrite);
    // The two keys are matched in one piece, which proves that D1 is not between them.
    EXPECT_TRUE(first.contains("D0_2_1\t0100\tD10_3_1\t04000500\n")) << first.constData();
    EXPECT_TRUE(second.endsWith("\tD20_2_1\t0900\n")) << second.constData();
    char line[64];
    link.answer(QByteArray(line, PackSyncMultiWriteRsp(line, sizeof line, SlaveTestLink::transactionOf(first), true)));
    // One of two links has answered, so the state stays S; the reply is built after the second
    // answer. QByteArray copies the bytes it is given, so the line buffer can be filled again.
    EXPECT_EQ(connection.answered(link), S);
    other.answer(
        QByteArray(line, PackSyncMultiWriteRsp(line, sizeof line, SlaveTestLink::transactionOf(second), true)));
    EXPECT_EQ(connection.answered(other), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("1000000016"));
}

// 0x08 has bit 3 set alone: coil 0 becomes 0 on the first link and coil 3 becomes 1 on the second.
// Coils 1 and 2 are unmapped and skipped, yet the reply still counts all four.
TEST_F(SlaveRequests, MultipleCoilsWrittenThroughTheLinkAtOnce)
{
    driver.prevent = true;
    SlaveConnection connection(driver);
    EXPECT_EQ(connection.request(writeCoilsRequest(0, 4, QByteArray::fromHex("08"))), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("0f00000004"));
    EXPECT_EQ(link.writes, QStringList{QStringLiteral("M0_0_1=00")});
    EXPECT_EQ(other.writes, QStringList{QStringLiteral("M1_0_1=01")});
}

// D0 comes from the cache and is left out of the line, while D1 and D10 are asked of one link and
// D20 of the other. The reply has to put the three sources together by register address.
TEST_F(SlaveRequests, ReadAsksOnlyForWhatIsNotCached)
{
    cache(link, 1, "3412");
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 0, 21)), S);
    const QByteArray first = link.nextRequest();
    const QByteArray second = other.nextRequest();
    EXPECT_EQ(SlaveTestLink::codeOf(first), SyncComm::MultiRead);
    EXPECT_TRUE(first.endsWith("\tD1_2_1\tD10_3_1\n")) << first.constData();
    EXPECT_TRUE(second.endsWith("\tD20_2_1\n")) << second.constData();
    char line[128];
    // The second link answers first, so the order of the answers must not matter. Within an
    // answer, the values follow the order of the keys in the request line.
    other.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(second),
                                                       {QByteArray::fromHex("0900")})));
    EXPECT_EQ(connection.answered(other), S);
    link.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(first),
                                                      {QByteArray::fromHex("0200"),
                                                       QByteArray::fromHex("04000500")})));
    EXPECT_EQ(connection.answered(link), W);
    QByteArray expected = QByteArray::fromHex("032a");
    // 21 registers make 42 bytes, 0x2a in the header. Register n starts at byte 2n, so D1 is at 4,
    // D10 at 20 and D20 at 40; the gaps stay 0.
    QByteArray data(42, '\0');
    data.replace(0, 2, QByteArray::fromHex("1234"));
    data.replace(4, 2, QByteArray::fromHex("0002"));
    data.replace(20, 4, QByteArray::fromHex("00040005"));
    data.replace(40, 2, QByteArray::fromHex("0009"));
    EXPECT_EQ(connection.response(), expected + data);
}

// Read-cache mode shares its values and link error counts through the
// application object, as the host publishes them.
struct CachedSlaveRequests : SlaveRequests
{
    CachedSlaveRequests()
    {
        // The members are initialised before this body runs, so both objects exist when they are
        // published.
        driver.readCacheMode = true;
        SharedValueCache::publish(QCoreApplication::instance(), values);
        ModbusLinkErrorCounters::publish(QCoreApplication::instance(), counters);
    }
    ~CachedSlaveRequests() override
    {
        // The application object outlives the fixture, so what was published is withdrawn here; a
        // later test would otherwise find the values and counts of this one.
        SharedValueCache::publish(QCoreApplication::instance(), nullptr);
        ModbusLinkErrorCounters::publish(QCoreApplication::instance(), nullptr);
    }

    // Holding registers 100 on, each a tag of its own on link 1.
    void mapRegisters(int count)
    {
        for (int index = 0; index < count; ++index) {
            // Tag id, register address and the number in the tag's name are all the same, so tag
            // 101 is D101 at register 101.
            driver.addTag(100 + index, 1, CommunicatorCommand::WordType, QStringLiteral("D%1").arg(100 + index));
            driver.holding.insert(quint16(100 + index), 100 + index);
        }
    }

    std::shared_ptr<SharedValueCache> values = std::make_shared<SharedValueCache>();
    std::shared_ptr<ModbusLinkErrorCounters> counters = std::make_shared<ModbusLinkErrorCounters>();
};

// The three reads cover the link's cache, a gap and the shared cache. In this mode a gap is
// refused with code 2, where the plain mode fills it with 0.
TEST_F(CachedSlaveRequests, ValuesComeFromTheSharedCacheWhenTheLinkHasNone)
{
    cache(link, 1, "3412");
    values->update(2, QByteArray::fromHex("0700"), QByteArray());
    SlaveConnection connection(driver);
    EXPECT_EQ(connection.request(readRequest(3, 0, 1)), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("03021234"));
    // The read has also copied the value found in the link's cache into the shared one, under the
    // tag id.
    EXPECT_EQ(values->value(1), QByteArray::fromHex("3412"));
    // Register 1 is unmapped: not everything is cached, nothing is asked.
    EXPECT_EQ(connection.request(readRequest(3, 0, 3)), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 2));
    EXPECT_EQ(connection.request(readRequest(3, 2, 1)), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("03020007"));
}

// With the value in neither cache the request still goes to the poll thread, but as MultiReadCache
// instead of the MultiRead of the plain mode.
TEST_F(CachedSlaveRequests, MissingValuesAreAskedOfThePollThreadsCache)
{
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 20, 1)), S);
    const QByteArray asked = other.nextRequest();
    EXPECT_EQ(SlaveTestLink::codeOf(asked), SyncComm::MultiReadCache);
    char line[64];
    other.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked),
                                                       {QByteArray::fromHex("0900")})));
    EXPECT_EQ(connection.answered(other), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("03020009"));
}

// What the caches still hold of a link in error is not the device's value:
// the first check that finds the link in error fails the read.
TEST_F(CachedSlaveRequests, ALinkInErrorServesNoCachedValue)
{
    link.failing = true;
    mapRegisters(2);
    // One value is in the link's cache and the other in the shared one, so both sources are shown
    // to be withheld. The third read repeats the first, and the refusal holds.
    cache(link, 100, "0100");
    values->update(101, QByteArray::fromHex("0200"), QByteArray());
    SlaveConnection connection(driver);
    for (const quint16 first : {quint16(100), quint16(101), quint16(100)}) {
        EXPECT_EQ(connection.request(readRequest(3, first, 1)), W);
        EXPECT_EQ(connection.response(), exceptionPdu(3, 16)) << first;
    }
    EXPECT_TRUE(link.nextRequest(0).isEmpty());
}

// Six tags of the failing link are read twice, yet the count is 2 and not 12: a request counts one
// error for the link and stops there. The count is kept by link id, and one read from the sound
// link sets it back to 0.
TEST_F(CachedSlaveRequests, CountsPersistAcrossRequestsAndAHealthyCheckClearsThem)
{
    link.failing = true;
    mapRegisters(6);
    for (int index = 0; index < 6; ++index)
        values->update(100 + index, QByteArray::fromHex("0100"), QByteArray());
    SlaveConnection connection(driver);
    EXPECT_EQ(connection.request(readRequest(3, 100, 6)), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 16));
    EXPECT_EQ(connection.request(readRequest(3, 100, 6)), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 16));
    EXPECT_EQ(counters->count(1), 2);
    link.failing = false;
    EXPECT_EQ(connection.request(readRequest(3, 100, 1)), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("03020001"));
    EXPECT_EQ(counters->count(1), 0);
}

// A value of more than one register fills the registers after its own, so
// a read of them all is served whole from the caches.
TEST_F(CachedSlaveRequests, ADoubleWordIsServedOverItsTwoRegisters)
{
    // Register 11 has no entry in the map; it is served because the value at 10 reaches over it.
    // Register 12 is not covered, so the longer read is refused as a whole.
    cache(link, 3, "78563412");
    SlaveConnection connection(driver);
    EXPECT_EQ(connection.request(readRequest(3, 10, 2)), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("030456781234"));
    // Register 12 behind it is unmapped.
    EXPECT_EQ(connection.request(readRequest(3, 10, 3)), W);
    EXPECT_EQ(connection.response(), exceptionPdu(3, 2));
}

TEST_F(CachedSlaveRequests, AnswersJoinTheValuesTheCachesGave)
{
    cache(link, 1, "3412");
    values->update(2, QByteArray::fromHex("0700"), QByteArray());
    // Fills the gap at register 1 with D20 of the other link. The read of three registers then
    // draws on the link's cache, on an answer and on the shared cache, in that order, and only D20
    // has to be waited for.
    driver.holding.insert(1, 6);
    SlaveConnection connection(driver);
    ASSERT_EQ(connection.request(readRequest(3, 0, 3)), S);
    const QByteArray asked = other.nextRequest();
    char line[64];
    other.answer(QByteArray(line, PackSyncMultiReadRsp(line, sizeof line, SlaveTestLink::transactionOf(asked),
                                                       {QByteArray::fromHex("0900")})));
    EXPECT_EQ(connection.answered(other), W);
    EXPECT_EQ(connection.response(), QByteArray::fromHex("0306123400090007"));
}
