// The FX3U Ethernet adapter (1E frames) and FX5U built-in Ethernet (SLMP)
// drivers: their plug-ins, the requests they send, the values they hand
// over, and their answers to end codes, malformed and short replies,
// silence and commands no request carries, against scripted peers on
// loopback TCP.
#include "driverfx3uethadapter.h"
#include "driverfx5ubuiltineth.h"
#include "driverplugintesting.h"
#include "driversetting.h"
#include "heldport.h"
#include "melsecqtesting.h"
#include "scriptedtcppeer.h"
#include "tcplink.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// An SLMP reply: head, data length, end code and data.
QByteArray slmpReply(quint16 endCode, const QByteArray &data = QByteArray())
{
    // The length counts the end code as well: 4 data bytes announce 6, sent as 06 00.
    const int length = 2 + data.size();
    return hex("d00000ffff0300") + char(length & 0xFF) + char(length >> 8) + char(endCode & 0xFF)
           + char(endCode >> 8) + data;
}

// A 1E reply answering `request`: its subheader with bit 7, end code 00.
QByteArray mc1eReply(const QByteArray &request, const QByteArray &data = QByteArray())
{
    // A word read's 01 is answered with 81. The cast to unsigned keeps the value in 0 to 255
    // before the bit is set.
    return QByteArray(1, char(uchar(request.at(0)) | 0x80)) + '\0' + data;
}

// A command refused before anything is sent, and its error text (null: no
// error, nothing done).
struct Refusal
{
    CommunicatorCommand command;
    const char *error;
};

// Runs every row through the same driver, so a row with a null error also proves that the error of
// an earlier row was cleared.
void expectReadsRefused(DriverBase &driver, Interface &channel, const QList<Refusal> &refusals)
{
    for (const Refusal &r : refusals) {
        // Names the failing row in the test output, as all rows share the assertions below.
        SCOPED_TRACE(r.command.address.toStdString() + " × " + std::to_string(r.command.length));
        EXPECT_TRUE(driver.read(&channel, r.command).isEmpty());
        EXPECT_EQ(driver.hasError(), r.error != nullptr) << qPrintable(driver.getLastError());
        if (r.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(r.error));
        }
    }
}

} // namespace

// Both drivers report the channel's connection, which nobody opened yet.
TEST(MelsecEthernetPlugins, TheDriversReportTheChannelsConnection)
{
    const struct
    {
        const char *library;
        const char *className;
    } cases[] = {
        {"fx3u_eth_adapter_drv", "DriverFX3U_ETH_ADAPTER"},
        {"fx5u_builtin_eth_drv", "DriverFx5uBuiltinEth"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.library);
        QLibrary library;
        // Declared after the library, so the driver object is destroyed before the library object.
        std::unique_ptr<DriverInterface> driver;
        // A fatal failure inside the helper would only leave the helper; this macro ends the test
        // before the pointer is used.
        ASSERT_NO_FATAL_FAILURE(loadBuiltDriver(library, QLatin1String(c.library), c.className, driver));
        TcpLink closed(1, 100, 0);
        EXPECT_FALSE(driver->isConnected(&closed.channel));
    }
}

// Silence closes the connection, and the retries open no other; a port that
// takes no connection ends the command at once.
TEST(MelsecEthernetDrivers, SilenceEndsTheCommandsOneConnectionAndAClosedPortEndsAtOnce)
{
    // Factories rather than objects: each round starts with a fresh driver that carries no error
    // or state from the other.
    const std::function<std::unique_ptr<DriverBase>()> drivers[] = {
        [] { return std::make_unique<DriverFX3U_ETH_ADAPTER>(); },
        [] { return std::make_unique<DriverFx5uBuiltinEth>(); },
    };
    for (const auto &make : drivers) {
        const std::unique_ptr<DriverBase> driver = make();
        SCOPED_TRACE(driver->name().toStdString());
        ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::silence(); });
        TcpLink link(peer.port(), 150, 2);
        EXPECT_TRUE(driver->read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
        EXPECT_TRUE(driver->hasError());
        // The link allows retries, yet only one request may arrive: once silence has closed the
        // connection, the command must not open another.
        EXPECT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.connections(), 1);

        // Lives until the end of the round, so its port stays reserved while the link tries to
        // connect to it.
        const HeldPort refusing;
        const quint16 closedPort = refusing.port();
        TcpLink closed(closedPort, 300, 3);
        EXPECT_FALSE(driver->write(&closed.channel, driverCommand("D100", CommunicatorCommand::WordType), hex("0100")));
        EXPECT_TRUE(driver->hasError());
        // The driver must pass on the channel's own text rather than one of its own.
        EXPECT_EQ(driver->getLastError(), closed.channel.getLastError());
    }
}

// ------------------------------------------------------------ 1E (FX3U-ADP)

TEST(FX3UEthAdapter, ReadsOfTheExamples)
{
    // The first two reads are matched byte for byte and get fixed answers. Other requests get
    // filler sized by their point count at byte 10, so a wrong request shows up as wrong data or
    // in the checks of the sent bytes.
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        if (request == hex("01ff0a00640000002044 0200"))
            return ScriptedTcpPeer::answer(hex("81002b1a4d3c"));
        // X numbers are octal on this driver: X17 is 15, sent as 0f. The reply's nibbles 1, 0, 1
        // are the three points and the fourth is padding, which packs to 05.
        if (request == hex("00ff0a000f0000002058 0300"))
            return ScriptedTcpPeer::answer(hex("80001010"));
        // Subheader 00 is a bit read, with two points a byte rounded up. The filler 11 sets both
        // points of a byte.
        if (request.at(0) == 0x00)
            return ScriptedTcpPeer::answer(mc1eReply(request, QByteArray((uchar(request.at(10)) + 1) / 2, '\x11')));
        return ScriptedTcpPeer::answer(mc1eReply(request, QByteArray(2 * uchar(request.at(10)), '\x22')));
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverFX3U_ETH_ADAPTER driver;
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("2b1a4d3c"));
    EXPECT_EQ(driver.read(&link.channel, driverCommand("X17", CommunicatorCommand::BitRunType, 3)), hex("05"));
    // A 32-bit counter is two word points; its 4 bytes come back.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("C200", CommunicatorCommand::DWordType)), hex("22222222"));
    // One word of a 32-bit counter is still the counter, cut to the word.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("C201", CommunicatorCommand::WordType)), hex("2222"));
    // The same counter is read two ways: as a bit it goes out with the code 53 43, as a word with
    // 4e 43, as the sent requests show below.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("C5", CommunicatorCommand::BitType)), hex("01"));
    EXPECT_EQ(driver.read(&link.channel, driverCommand("C5", CommunicatorCommand::WordType)), hex("2222"));
    // 3 bytes are fetched as 2 words; the fourth byte of the reply must not be handed over.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D0", CommunicatorCommand::ByteType, 3)), hex("222222"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const QList<QByteArray> sent = peer.requests();
    // One request for each read. An unexpected extra request would shift the indexes used below.
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent[2], hex("01ff0a00c8000000 4e43 0200"));
    // Only one word was asked of C201, but the request still carries 2 points, the whole 32-bit
    // counter.
    EXPECT_EQ(sent[3], hex("01ff0a00c9000000 4e43 0200"));
    EXPECT_EQ(sent[4], hex("00ff0a0005000000 5343 0100"));
    EXPECT_EQ(sent[5], hex("01ff0a0005000000 4e43 0100"));
    // The point count alone matters here: 3 bytes rounded up to 2 words.
    EXPECT_EQ(sent[6].mid(10, 1), hex("02"));
    EXPECT_EQ(peer.connections(), 1);
}

TEST(FX3UEthAdapter, WritesCarryTheirDataAsTheFrameSays)
{
    // Each write is acknowledged with its own subheader and end code 00, so the test is about the
    // bytes sent.
    ScriptedTcpPeer peer([](const QByteArray &request, int) { return ScriptedTcpPeer::answer(mc1eReply(request)); });
    TcpLink link(peer.port(), 1000, 0);
    DriverFX3U_ETH_ADAPTER driver;
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("D100", CommunicatorCommand::WordType), hex("3412")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("M10", CommunicatorCommand::BitRunType, 3), hex("05")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("D5", CommunicatorCommand::ByteType, 3), hex("aabbcc")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("C200", CommunicatorCommand::DWordType), hex("78563412")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("Y7", CommunicatorCommand::BitType), hex("01")));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const QList<QByteArray> sent = peer.requests();
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[0], hex("03ff0a00640000002044 0100 3412"));
    // The packed value 05 holds the bits 1, 0, 1. As nibbles, first point high, they become 10 10,
    // the last nibble being padding.
    EXPECT_EQ(sent[1], hex("02ff0a000a000000204d 0300 1010"));
    // An odd byte count ends in a word with a zero high byte.
    EXPECT_EQ(sent[2], hex("03ff0a0005000000 2044 0200 aabbcc00"));
    // A double word on a 32-bit counter counts as 2 points, and its bytes go out in the order they
    // were given.
    EXPECT_EQ(sent[3], hex("03ff0a00c8000000 4e43 0200 78563412"));
    // A single point still fills a byte: the point in the high nibble, 0 in the low one.
    EXPECT_EQ(sent[4], hex("02ff0a0007000000 2059 0100 10"));
}

TEST(FX3UEthAdapter, EndCodesFailTheAttemptAndKeepTheConnection)
{
    // The index selects the reply, so the order of the commands below must match: a refused write,
    // a refused read, then a good read.
    ScriptedTcpPeer peer([](const QByteArray &request, int index) {
        switch (index) {
        // End code 5B is followed by an abnormal code, here 10, and both must appear in the error
        // text.
        case 0: return ScriptedTcpPeer::answer(hex("835b1000"));
        // Any end code other than 5B stands alone, so the driver must not wait for a further byte.
        case 1: return ScriptedTcpPeer::answer(hex("8151"));
        default: return ScriptedTcpPeer::answer(mc1eReply(request, hex("0100")));
        }
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverFX3U_ETH_ADAPTER driver;
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("D100", CommunicatorCommand::WordType), hex("0900")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("End Code = 5BH, Abnormal code = 10H"));
    // A refusal is a complete reply and leaves nothing unread in the stream, so the connection can
    // serve the next command.
    EXPECT_TRUE(link.channel.isConnected());
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)).isEmpty());
    EXPECT_TRUE(driver.hasError());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("End code = 51H"));
    EXPECT_TRUE(link.channel.isConnected());
    // The good read must also clear the error the refusal left.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType)), hex("0100"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(peer.connections(), 1);
}

TEST(FX3UEthAdapter, MalformedAndShortRepliesCloseTheConnectionAndDeliverNothing)
{
    // Rows with an error text are replies the driver can judge by what arrived. Rows without one
    // stop before the head or abnormal code is complete, so the channel's failure is what gets
    // reported.
    const struct
    {
        const char *what;
        CommunicatorCommand command;
        QByteArray reply;
        const char *error; // null: the channel's text
    } cases[] = {
        {"another subheader", driverCommand("D100", CommunicatorCommand::WordType), hex("80000100"),
         "invalid response"},
        {"a write's subheader", driverCommand("D100", CommunicatorCommand::WordType), hex("83000100"),
         "invalid response"},
        {"the request's own subheader", driverCommand("D100", CommunicatorCommand::WordType), hex("01000100"),
         "invalid response"},
        {"words cut short", driverCommand("D100", CommunicatorCommand::WordType, 2), hex("81000100"),
         "invalid data length"},
        // Three points need two bytes of pairs.
        {"bits cut short", driverCommand("M0", CommunicatorCommand::BitRunType, 3), hex("800010"),
         "invalid data length"},
        {"a head cut short", driverCommand("D100", CommunicatorCommand::WordType), hex("81"), nullptr},
        {"an abnormal code cut short", driverCommand("D100", CommunicatorCommand::WordType), hex("815b"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the first request gets the broken reply. This relies on the index running on across
        // connections, since the second read arrives on a new one.
        ScriptedTcpPeer peer([&c](const QByteArray &request, int index) {
            return ScriptedTcpPeer::answer(index == 0 ? c.reply
                                                      : mc1eReply(request, request.at(0) == 0 ? hex("1010")
                                                                                              : hex("11112222")));
        });
        TcpLink link(peer.port(), 300, 0);
        DriverFX3U_ETH_ADAPTER driver;
        EXPECT_TRUE(driver.read(&link.channel, c.command).isEmpty());
        EXPECT_TRUE(driver.hasError());
        // Without an expected text, only the presence of an error is checked.
        if (c.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        }
        // After a malformed reply the driver cannot tell where the next one starts, so late bytes
        // must not be taken for the answer to a later request.
        EXPECT_FALSE(link.channel.isConnected());
        // The next read connects again and resumes.
        const QByteArray again = driver.read(&link.channel, c.command);
        // The word rows ask for one or two words but share one reply, so the expected bytes are
        // cut to the size returned. An empty result would pass this comparison, hence the check
        // after it.
        EXPECT_EQ(again, c.command.dataType == CommunicatorCommand::BitRunType ? hex("05")
                                                                               : hex("11112222").left(again.size()));
        EXPECT_FALSE(again.isEmpty()) << qPrintable(driver.getLastError());
        // One connection for the broken reply and one for the read that recovers.
        EXPECT_EQ(peer.connections(), 2);
    }
}

// Refused before anything is sent: devices outside the table, commands
// beyond one request's points, types no frame serves.
TEST(FX3UEthAdapter, CommandsNoRequestCarriesSendNothing)
{
    // Points are counted after conversion to the device's unit. 33 double words of D are 66 word
    // points, while 65 words of a 32-bit counter round up to 33 counters, one above its limit of
    // 32. X18 is refused because 8 is no octal digit, and "D" and "TN" because no number follows
    // the name.
    const QList<Refusal> reads = {
        {driverCommand("W0", CommunicatorCommand::WordType), "no support"},
        {driverCommand("L5", CommunicatorCommand::BitType), "no support"},
        {driverCommand("TS5", CommunicatorCommand::BitType), "no support"},
        {driverCommand("D0", CommunicatorCommand::WordType, 65), "65 points: one request carries 1 to 64"},
        {driverCommand("D0", CommunicatorCommand::DWordType, 33), "66 points: one request carries 1 to 64"},
        {driverCommand("C200", CommunicatorCommand::DWordType, 33), "33 points: one request carries 1 to 32"},
        {driverCommand("C200", CommunicatorCommand::WordType, 65), "33 points: one request carries 1 to 32"},
        {driverCommand("M0", CommunicatorCommand::BitRunType, 256), "256 points: one request carries 1 to 255"},
        {driverCommand("M0", CommunicatorCommand::BitRunType, 0), "0 points: one request carries 1 to 255"},
        {driverCommand("X18", CommunicatorCommand::BitType), "invalid address"},
        {driverCommand("D", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("TN", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("D0", CommunicatorCommand::TextType), "no support for the data type"},
    };
    // The peer would acknowledge whatever reached it; the connection count at the end shows that
    // nothing did.
    ScriptedTcpPeer peer([](const QByteArray &request, int) { return ScriptedTcpPeer::answer(mc1eReply(request)); });
    TcpLink link(peer.port(), 300, 0);
    DriverFX3U_ETH_ADAPTER driver;
    expectReadsRefused(driver, link.channel, reads);
    // Word writes allow 255 points where reads allow 64. The 512 bytes hold exactly 256 words, so
    // the refusal is due to the limit and not to missing data.
    EXPECT_FALSE(
        driver.write(&link.channel, driverCommand("D0", CommunicatorCommand::WordType, 256), QByteArray(512, 1)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("256 points: one request carries 1 to 255"));
    // 38 bytes hold 304 bits, enough for the 300 asked for, so again only the limit can refuse the
    // command.
    EXPECT_FALSE(
        driver.write(&link.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 300), QByteArray(38, 1)));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("300 points: one request carries 1 to 255"));
    // Empty data is refused as 0 points, although the command itself asks for a word: nothing may
    // be sent as a made-up zero.
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("D0", CommunicatorCommand::WordType), QByteArray()));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("0 points: one request carries 1 to 255"));
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("W0", CommunicatorCommand::WordType), hex("0100")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("no support"));
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("D0", CommunicatorCommand::TextType), hex("0100")));
    // Checked last so that it covers the refused reads as well as the writes.
    EXPECT_EQ(peer.connections(), 0);
}

// ------------------------------------------------------------- SLMP (FX5U)

TEST(Fx5uBuiltinEth, ReadsOfTheExamples)
{
    // The peer answers by command and subcommand and takes the point count from the place where
    // each request form has it. A request with its fields shifted would therefore get a reply of
    // the wrong size.
    ScriptedTcpPeer peer([](const QByteArray &request, int) {
        // The length 0c 00 is 12: 2 bytes of timer and the 10 command bytes, from 01 04 to the 2
        // points.
        if (request == hex("500000ffff03000c00000001040000640000a80200"))
            return ScriptedTcpPeer::answer(hex("d00000ffff03000600 0000 2b1a4d3c"));
        // Skips the 7 fixed head bytes, the length and the timer, leaving the command onwards.
        const QByteArray body = request.mid(11);
        // Byte 4 counts word devices and byte 5 double-word devices; the requests here use only
        // the second.
        if (body.startsWith(hex("0304"))) // random read: 4 bytes a double word
            return ScriptedTcpPeer::answer(slmpReply(0, QByteArray(4 * uchar(body.at(5)), '\x33')));
        // This form has a longer device description, so the points are at byte 15 rather than at
        // byte 8.
        if (body.startsWith(hex("01048000"))) // module buffer memory
            return ScriptedTcpPeer::answer(slmpReply(0, hex("cdab").repeated(uchar(body.at(15)))));
        if (body.startsWith(hex("01040100")))
            return ScriptedTcpPeer::answer(slmpReply(0, hex("1010")));
        return ScriptedTcpPeer::answer(slmpReply(0, QByteArray(2 * uchar(body.at(8)), '\x44')));
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverFx5uBuiltinEth driver;
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("2b1a4d3c"));
    // Two double words of a 32-bit device travel as a random read that lists each device, so 8
    // bytes come back.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("LCN10", CommunicatorCommand::DWordType, 2)),
              hex("3333333333333333"));
    EXPECT_EQ(driver.read(&link.channel, driverCommand("U1\\G100", CommunicatorCommand::WordType)), hex("cdab"));
    // The nibbles 1, 0, 1 and one of padding pack into 05, least significant bit first.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 3)), hex("05"));
    // A lower-case name is accepted. One word of this 32-bit device is fetched as 4 bytes and cut
    // to 2.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("lz2", CommunicatorCommand::WordType)), hex("3333"));
    EXPECT_EQ(driver.read(&link.channel, driverCommand("U2\\G65636", CommunicatorCommand::ByteType, 3)), hex("cdabcd"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const QList<QByteArray> sent = peer.requests();
    ASSERT_EQ(sent.size(), 6);
    // No word devices and two double-word devices: numbers 10 and 11, three bytes each, followed
    // by the device code.
    EXPECT_EQ(sent[1].mid(11), hex("0304 0000 00 02 0a000056 0b000056"));
    // The length 10 00 is 16: the timer's 2 bytes, 6 bytes of command, subcommand and counts, and
    // 4 for each of the two devices.
    EXPECT_EQ(sent[1].mid(7, 2), hex("1000"));
    EXPECT_EQ(sent[2].mid(11), hex("0104 8000 0000 010000 ab 0000 6400 f9 0100"));
    EXPECT_EQ(sent[3].mid(11), hex("0104 0100 000000 90 0300"));
    // The word read still names one double-word device; the cut to 2 bytes happens after the
    // reply.
    EXPECT_EQ(sent[4].mid(11), hex("0304 0000 00 01 02000062"));
    // The buffer-memory address is taken modulo 65536; 3 bytes are 2 words.
    EXPECT_EQ(sent[5].mid(11), hex("0104 8000 0000 020000 ab 0000 6400 f9 0200"));
    EXPECT_EQ(peer.connections(), 1);
}

TEST(Fx5uBuiltinEth, WritesCarryTheirDataAsTheFramesSay)
{
    // Every request is answered with end code 0 and no data, which is a complete reply to a write.
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::answer(slmpReply(0)); });
    TcpLink link(peer.port(), 1000, 0);
    DriverFx5uBuiltinEth driver;
    EXPECT_TRUE(
        driver.write(&link.channel, driverCommand("LZ0", CommunicatorCommand::DWordType, 2), hex("0100000002000000")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("M10", CommunicatorCommand::BitRunType, 3), hex("03")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("D5", CommunicatorCommand::ByteType, 3), hex("aabbcc")));
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("U1\\G100", CommunicatorCommand::WordType), hex("3412")));
    // SW numbers are hexadecimal: 1F must go out as 1f 00 00 and not be refused as a decimal
    // number.
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("SW1F", CommunicatorCommand::WordType), hex("0900")));
    // One byte is given for a double word; the missing three must be sent as zeros, as the last
    // check below shows.
    EXPECT_TRUE(driver.write(&link.channel, driverCommand("lcn3", CommunicatorCommand::DWordType), hex("0a")));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const QList<QByteArray> sent = peer.requests();
    ASSERT_EQ(sent.size(), 6);
    // In a random write each device is directly followed by its own value. The length 18 00 is 24:
    // 2 for the timer, 6 for command, subcommand and counts, and 8 for each of the two devices.
    EXPECT_EQ(sent[0], hex("500000ffff0300 1800 0000 0214 0000 00 02 00000062 01000000 01000062 02000000"));
    // The bits 1, 1, 0 of the value 03 become the nibbles 11 00; the last nibble is padding.
    EXPECT_EQ(sent[1].mid(11), hex("0114 0100 0a0000 90 0300 1100"));
    EXPECT_EQ(sent[2].mid(11), hex("0114 0000 050000 a8 0200 aabbcc00"));
    EXPECT_EQ(sent[3].mid(11), hex("0114 8000 0000 010000 ab 0000 6400 f9 0100 3412"));
    EXPECT_EQ(sent[4].mid(11), hex("0114 0000 1f0000 b5 0100 0900"));
    EXPECT_EQ(sent[5].mid(11), hex("0214 0000 00 01 03000056 0a000000"));
}

TEST(Fx5uBuiltinEth, EndCodesAndWrongSizesFailAndKeepTheConnection)
{
    // The replies are picked by request index, so commands added or reordered below need the
    // matching change here.
    ScriptedTcpPeer peer([](const QByteArray &, int index) {
        switch (index) {
        // A refusal carries error information where data would be. The end code must be reported,
        // not the unexpected size.
        case 0: return ScriptedTcpPeer::answer(slmpReply(0xC051, hex("00ffff0300 1401 0000")));
        case 1: return ScriptedTcpPeer::answer(slmpReply(0, hex("10"))); // 3 bits need 2 bytes
        case 2: return ScriptedTcpPeer::answer(slmpReply(0, hex("0100"))); // 2 words need 4 bytes
        case 3: return ScriptedTcpPeer::answer(slmpReply(0xC059, hex("00ffff0300 0104 0000")));
        default: return ScriptedTcpPeer::answer(slmpReply(0, hex("01000200")));
        }
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverFx5uBuiltinEth driver;
    EXPECT_FALSE(driver.write(&link.channel, driverCommand("D100", CommunicatorCommand::WordType), hex("0900")));
    EXPECT_EQ(driver.getLastError(), QStringLiteral("end code = C051H"));
    // The reply is well framed and only its size does not fit the 3 points asked for. The stream
    // is still in step, so the attempt fails but the connection is kept.
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 3)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response data length"));
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("invalid response data length"));
    EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("end code = C059H"));
    EXPECT_TRUE(link.channel.isConnected());
    // A good read on the same connection shows that no bytes of the earlier replies were left
    // behind.
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("01000200"));
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(peer.connections(), 1);
}

TEST(Fx5uBuiltinEth, MalformedRepliesCloseTheConnectionAndDeliverNothing)
{
    // Unlike a wrong data size in a sound frame, these replies fail in the head, in the announced
    // length or by ending early. "beyond the buffer" announces 2040 bytes, which with the 9 head
    // bytes makes 2049, but delivers 2048 in all. The expected text thus shows that the announced
    // length is judged, not a missing byte waited for.
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *error; // null: the channel's text
    } cases[] = {
        {"another subheader", hex("d10000ffff0300060000000100 0200"), "invalid response header"},
        {"another module", hex("d00000ffff0400060000000100 0200"), "invalid response header"},
        {"no data for a read", hex("d00000ffff0300020000 00"), "invalid response length"},
        {"no end code", hex("d00000ffff0300 0100 0000"), "invalid response length"},
        {"beyond the buffer", hex("d00000ffff0300f8070000") + QByteArray(2037, '\0'), "invalid response length"},
        {"a head cut short", hex("d00000ffff03"), nullptr},
        {"data cut short", hex("d00000ffff0300060000000100"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The first reply is the broken one; the read after reconnecting must get the good one, so
        // the index has to run on across connections.
        ScriptedTcpPeer peer([&c](const QByteArray &, int index) {
            return ScriptedTcpPeer::answer(index == 0 ? c.reply : slmpReply(0, hex("11112222")));
        });
        TcpLink link(peer.port(), 300, 0);
        DriverFx5uBuiltinEth driver;
        EXPECT_TRUE(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)).isEmpty());
        EXPECT_TRUE(driver.hasError());
        // For replies that just stop, the text is the channel's, so only the presence of an error
        // is checked.
        if (c.error) {
            EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
        }
        // The rest of a misframed reply could still arrive, so the connection has to go before the
        // next request.
        EXPECT_FALSE(link.channel.isConnected());
        EXPECT_EQ(driver.read(&link.channel, driverCommand("D100", CommunicatorCommand::WordType, 2)), hex("11112222"))
            << qPrintable(driver.getLastError());
        EXPECT_EQ(peer.connections(), 2);
    }
}

TEST(Fx5uBuiltinEth, CommandsNoRequestCarriesSendNothing)
{
    // The batch limits follow from a reply of at most 2048 bytes with 11 bytes before the data:
    // 1018 words make 2047 and 4074 bits make exactly 2048. The 32-bit devices stop at 255 because
    // their count is one byte. Device numbers have three bytes, so 16777216 is refused, and so are
    // two devices from 16777215 on, whose second would be 16777216. Rows with a null error read
    // nothing and set no error.
    const QList<Refusal> reads = {
        {driverCommand("D0", CommunicatorCommand::WordType, 1019), "1019 points: one request carries 1 to 1018"},
        {driverCommand("D0", CommunicatorCommand::DWordType, 510), "1020 points: one request carries 1 to 1018"},
        {driverCommand("U1\\G0", CommunicatorCommand::WordType, 1019), "1019 points: one request carries 1 to 1018"},
        {driverCommand("M0", CommunicatorCommand::BitRunType, 4075), "4075 points: one request carries 1 to 4074"},
        {driverCommand("LCN0", CommunicatorCommand::DWordType, 256), "256 points: one request carries 1 to 255"},
        {driverCommand("D0", CommunicatorCommand::WordType, 0), "0 points: one request carries 1 to 1018"},
        {driverCommand("D16777216", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("LCN16777215", CommunicatorCommand::DWordType, 2), "invalid address"},
        {driverCommand("U16777216\\G0", CommunicatorCommand::WordType), "invalid address"},
        // Lower case is no module form; SS, SC and SN parse to S with a
        // rest that is no number: none may reach device 0.
        {driverCommand("u1\\g100", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("SS10", CommunicatorCommand::BitType), "invalid address"},
        {driverCommand("SN10", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("X18", CommunicatorCommand::BitType), "invalid address"},
        {driverCommand("D", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("D1A", CommunicatorCommand::WordType), "invalid address"},
        {driverCommand("D0", CommunicatorCommand::QWordType), nullptr},
        {driverCommand("D0", CommunicatorCommand::TextType), nullptr},
    };
    // A request that slipped through would be acknowledged, so the connection count below is what
    // proves that none was sent.
    ScriptedTcpPeer peer([](const QByteArray &, int) { return ScriptedTcpPeer::answer(slmpReply(0)); });
    TcpLink link(peer.port(), 300, 0);
    DriverFx5uBuiltinEth driver;
    expectReadsRefused(driver, link.channel, reads);
    // Each largest count is the last whose request fits 2048 bytes. A word write has 21 bytes
    // before its data, so 1014 words would make 2049; the buffer-memory form has 28, so 1011 words
    // would make 2050. 4055 bits need 2028 bytes of pairs and make 2049, and 254 double words at 8
    // bytes each behind 17 make 2049 as well. Unsupported types set an error here, unlike in
    // reads, and the number in its text depends on the type's enumeration value.
    const struct
    {
        CommunicatorCommand command;
        QByteArray data;
        const char *error;
    } writes[] = {
        {driverCommand("D0", CommunicatorCommand::WordType, 1014), QByteArray(2028, 1),
         "1014 points: one request carries 1 to 1013"},
        {driverCommand("U1\\G0", CommunicatorCommand::WordType, 1011), QByteArray(2022, 1),
         "1011 points: one request carries 1 to 1010"},
        {driverCommand("M0", CommunicatorCommand::BitRunType, 4055), QByteArray(507, 1),
         "4055 points: one request carries 1 to 4054"},
        {driverCommand("LZ0", CommunicatorCommand::DWordType, 254), QByteArray(1016, 1),
         "254 points: one request carries 1 to 253"},
        {driverCommand("D0", CommunicatorCommand::WordType), QByteArray(), "0 points: one request carries 1 to 1013"},
        {driverCommand("D16777216", CommunicatorCommand::WordType), hex("0100"), "invalid address"},
        {driverCommand("D0", CommunicatorCommand::QWordType), QByteArray(8, 1), "write D0> invalid data type(4)"},
        {driverCommand("D0", CommunicatorCommand::TextType), hex("0100"), "write D0> invalid data type(7)"},
    };
    for (const auto &c : writes) {
        SCOPED_TRACE(c.command.address.toStdString() + " × " + std::to_string(c.command.length));
        // The result and the text are both checked, since the driver still holds the error of the
        // row before.
        EXPECT_FALSE(driver.write(&link.channel, c.command, c.data));
        EXPECT_EQ(driver.getLastError(), QLatin1String(c.error));
    }
    // Covers the refused reads and writes together, as both used this link.
    EXPECT_EQ(peer.connections(), 0);
}

TEST(Fx5uBuiltinEth, TheLargestRequestsGoOutWhole)
{
    // Requests this long may come in several segments: each is answered
    // once it is whole, and its length recorded.
    QByteArray pending;
    // Declared before the peer, like the pending bytes, because the peer's handler refers to both
    // and must not outlive them.
    QList<int> lengths;
    ScriptedTcpPeer peer([&pending, &lengths](const QByteArray &segment, int) {
        pending += segment;
        // The length field ends at byte 9, so it is read only once that many bytes are there. It
        // counts what follows it: a read announcing 12 is whole at 21 bytes. Until then nothing is
        // sent back.
        if (pending.size() < 9 || pending.size() < 9 + (uchar(pending.at(7)) | uchar(pending.at(8)) << 8))
            return ScriptedTcpPeer::silence();
        // Takes the whole request and empties the buffer in one step, so that the next request
        // starts clean.
        const QByteArray request = std::exchange(pending, QByteArray());
        lengths << request.size();
        // The word read gets its full 2036 bytes; the writes after it need only the end code.
        if (request.mid(11).startsWith(hex("01040000")))
            return ScriptedTcpPeer::answer(slmpReply(0, QByteArray(2 * 1018, '\x55')));
        return ScriptedTcpPeer::answer(slmpReply(0));
    });
    TcpLink link(peer.port(), 1000, 0);
    DriverFx5uBuiltinEth driver;
    EXPECT_EQ(driver.read(&link.channel, driverCommand("D0", CommunicatorCommand::WordType, 1018)),
              QByteArray(2036, '\x55'))
        << qPrintable(driver.getLastError());
    EXPECT_TRUE(
        driver.write(&link.channel, driverCommand("D0", CommunicatorCommand::WordType, 1013), QByteArray(2026, 1)));
    EXPECT_TRUE(
        driver.write(&link.channel, driverCommand("LZ0", CommunicatorCommand::DWordType, 253), QByteArray(1012, 1)));
    EXPECT_TRUE(
        driver.write(&link.channel, driverCommand("M0", CommunicatorCommand::BitRunType, 4054), QByteArray(507, 1)));
    // The read request is 21 bytes whatever its point count. The writes are 21 + 2 × 1013 = 2047,
    // 17 + 8 × 253 = 2041 and 21 + 4054 / 2 = 2048 bytes, so the last one reaches the limit
    // exactly.
    EXPECT_EQ(lengths, QList<int>({21, 2047, 2041, 2048}));
}
