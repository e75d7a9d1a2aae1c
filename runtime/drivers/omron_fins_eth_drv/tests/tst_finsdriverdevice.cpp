// The FINS Ethernet driver through a TCP channel against the scripted
// Omron controller: every area read and written, checked in the
// controller's memory, the driver's frames read back by tshark's FINS
// dissector, and the controller's misbehaviour: each failure reported with
// its text and nothing wrong delivered, the values back on the next read.
#include "dissectedframes.h"
#include "driveromronfinseth.h"
#include "finsreplies.h"
#include "scripteddevice.h"
#include "tcplink.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

const char finsDevice[] = "omron/finsdevice.py";

// The controller and the channel of a link to it.
class FinsController : public ::testing::Test
{
protected:
    // The controller has to be listening first, since useLink() takes its port. A fatal failure
    // here keeps the test body from running, so the tests can rely on a running controller and a
    // link with no retries.
    void SetUp() override
    {
        ASSERT_TRUE(device.startTcp()) << qPrintable(device.lastError());
        useLink(0);
    }

    // A link with `retries`, its time-out short enough for silences.
    void useLink(int retries) { link = std::make_unique<TcpLink>(device.tcpPort(), 300, retries, 0); }

    // Keeps nothing of its own: a failed read shows as an empty array, and the reason stays in
    // `driver` until its next access. Tests must therefore check the error before they read again.
    QByteArray read(const char *address, CommunicatorCommand::DataType type, int length = 1)
    {
        return driver.read(&link->channel, command(address, type, length));
    }

    // Members are destroyed in reverse order: the driver goes before the link whose channel it
    // used, and the link before the controller it is connected to. Each test gets a new fixture,
    // so its connection count starts afresh.
    ScriptedDevice device{QLatin1String(finsDevice)};
    std::unique_ptr<TcpLink> link;
    DriverOmronFinsEth driver;
};

// Writes each value, looks it up in the controller's memory, then reads it back with the same
// command.
TEST_F(FinsController, EveryAreaIsWrittenAndReadBack)
{
    // The rows share the controller's memory, so their order matters. The first row leaves 0x2A3B
    // in D100; the later bit run from D10015 writes 101b over bit 15 of D100 and bits 0 and 1 of
    // D101, which makes D100 0xAA3B and D101 0x0002.
    const struct
    {
        // For bit types the last two digits are the bit number: W5015 is bit 15 of W50, hence
        // 0x8000, and H1007 is bit 7 of H10, hence 0x0080.
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        // Low byte first: "3b2a" is the word 0x2A3B. The double word "44332211" is 0x11223344,
        // with its low half 0x3344 in H2 and its high half 0x1122 in H3.
        const char *value;    // as the panel hands it over
        const char *area;     // of the controller
        int start;
        // An index register is one 32-bit element here, while a double word elsewhere takes two.
        // Three bytes "aabbcc" fill D200 and only the low byte of D201, giving 0xBBAA and 0x00CC.
        QList<int> expected;  // the controller's elements from start
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 1, "3b2a", "D", 100, {0x2A3B}},
        {"CIO10", CommunicatorCommand::WordType, 2, "01000200", "CIO", 10, {1, 2}},
        {"W3", CommunicatorCommand::WordType, 1, "3412", "W", 3, {0x1234}},
        {"H2", CommunicatorCommand::DWordType, 1, "44332211", "H", 2, {0x3344, 0x1122}},
        {"A448", CommunicatorCommand::WordType, 1, "0100", "A", 448, {1}},
        {"DR3", CommunicatorCommand::WordType, 1, "0500", "DR", 3, {5}},
        {"T4", CommunicatorCommand::WordType, 1, "0900", "T", 4, {9}},
        {"C5", CommunicatorCommand::WordType, 1, "0700", "C", 5, {7}},
        {"EM7", CommunicatorCommand::WordType, 1, "0800", "E0", 7, {8}},
        {"E2_100", CommunicatorCommand::WordType, 1, "cdab", "E2", 100, {0xABCD}},
        {"E10_5", CommunicatorCommand::WordType, 1, "3412", "E10", 5, {0x1234}},
        {"e18_6", CommunicatorCommand::WordType, 1, "0300", "E18", 6, {3}},
        {"IR2", CommunicatorCommand::DWordType, 1, "44332211", "IR", 2, {0x11223344}},
        {"D200", CommunicatorCommand::ByteType, 3, "aabbcc", "D", 200, {0xBBAA, 0x00CC}},
        {"D10015", CommunicatorCommand::BitRunType, 3, "05", "D", 100, {0xAA3B, 0x0002}},
        {"CIO1200", CommunicatorCommand::BitType, 1, "01", "CIO", 12, {1}},
        {"W5015", CommunicatorCommand::BitType, 1, "01", "W", 50, {0x8000}},
        {"H1007", CommunicatorCommand::BitType, 1, "01", "H", 10, {0x0080}},
        {"A50000", CommunicatorCommand::BitType, 1, "01", "A", 500, {1}},
        {"EM2001", CommunicatorCommand::BitType, 1, "01", "E0", 20, {2}},
        {"E2_20015", CommunicatorCommand::BitType, 1, "01", "E2", 200, {0x8000}},
        {"E11_2000", CommunicatorCommand::BitRunType, 2, "03", "E11", 20, {3}},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand asked = command(c.address, c.type, c.length);
        // Fatal, because a failed write would make the memory check and the read below it
        // meaningless, as well as the later row that builds on D100.
        ASSERT_TRUE(driver.write(&link->channel, asked, hex(c.value)))
            << c.address << ": " << qPrintable(driver.getLastError());
        // The memory is checked apart from the driver's own read: a write and a read that both
        // went to the same wrong place would still agree with each other.
        EXPECT_EQ(device.get(QLatin1String(c.area), c.start, c.expected.size()), c.expected) << c.address;
        EXPECT_EQ(driver.read(&link->channel, asked).toHex(), QByteArray(c.value)) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
    }
    // One connection and one node exchange for all of them.
    EXPECT_EQ(device.acceptedConnections(), 1);
}

// The values are put straight into the controller's memory, so these reads are judged without any
// help from the driver's writes.
TEST_F(FinsController, BitsFlagsIndexRegistersBanksAndBytesAreRead)
{
    // D100 becomes 0xA211: bit 15 is set and the bytes read 11, then a2. D101 ends in 0x32, with
    // bit 0 clear and bit 1 set, so the three-bit run is 101b, or 05.
    ASSERT_TRUE(device.set("D", 100, {0x8000 | 0x2211, 0x4432}));
    // Ten flags pack into two bytes, the first flag in the lowest bit: flags 0, 1 and 4 give 0x13,
    // and flag 9 is bit 1 of the second byte, 0x02.
    ASSERT_TRUE(device.set("TS", 5, {1, 1, 0, 0, 1, 0, 0, 0, 0, 1}));
    ASSERT_TRUE(device.set("CS", 5, {0, 1}));
    ASSERT_TRUE(device.set("TK", 2, {1}));
    // A word read of this register returns its low half only, 0x3344 as "4433"; the double word
    // read returns all four bytes.
    ASSERT_TRUE(device.set("IR", 2, {0x11223344}));
    ASSERT_TRUE(device.set("E2", 100, {0x0102}));
    ASSERT_TRUE(device.set("E10", 5, {0x0304}));
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *values;
    } cases[] = {
        // Bit 15 of D100, bits 0 and 1 of D101.
        {"D10015", CommunicatorCommand::BitRunType, 3, "05"},
        {"TS5", CommunicatorCommand::BitRunType, 10, "1302"},
        {"CS5", CommunicatorCommand::BitRunType, 2, "02"},
        {"TK2", CommunicatorCommand::BitType, 1, "01"},
        {"IR2", CommunicatorCommand::WordType, 1, "4433"},
        {"IR2", CommunicatorCommand::DWordType, 1, "44332211"},
        {"E2_100", CommunicatorCommand::WordType, 1, "0201"},
        {"E10_5", CommunicatorCommand::WordType, 1, "0403"},
        {"e10_5", CommunicatorCommand::WordType, 1, "0403"},
        // The low byte of D100, its high byte, the low byte of D101.
        {"D100", CommunicatorCommand::ByteType, 3, "11a232"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(read(c.address, c.type, c.length).toHex(), QByteArray(c.values)) << c.address;
        EXPECT_FALSE(driver.hasError()) << c.address << ": " << qPrintable(driver.getLastError());
    }
}

// An end code is a complete answer that refuses the request, so the stream is still in step and
// the same connection serves the next read.
TEST_F(FinsController, ThePlcsEndCodesKeepTheConnection)
{
    // Reads that run past the end of DM.
    EXPECT_TRUE(read("D32767", CommunicatorCommand::WordType, 2).isEmpty());
    // The second word would be D32768, one past the last. The whole read is refused; the valid
    // first word is not delivered.
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D32767> end code = 1104H"));
    EXPECT_TRUE(read("D32000", CommunicatorCommand::WordType, 999).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D32000> end code = 1104H"));
    ASSERT_TRUE(device.set("D", 0, {42}));
    EXPECT_EQ(read("D0", CommunicatorCommand::WordType).toHex(), QByteArray("2a00"));
    // Three reads, two of them refused, over a single connection.
    EXPECT_EQ(device.acceptedConnections(), 1);
}

// A fault of the controller and what the driver makes of it.
struct Misbehaviour
{
    // Passed to the scripted controller by name, together with the parameters.
    const char *mode;
    QJsonObject parameters;
    const char *error;   // the error text begins so
    bool closes;         // a new connection and node exchange follow
};

// Each turn makes one read fail, changes the value in the controller and reads again. The link has
// no retries, so the failure reaches the caller instead of being mended out of sight.
TEST_F(FinsController, AfterEachMisbehaviourTheValuesResumeAndNoneIsWrong)
{
    // Only the end code leaves the connection open, being a well-formed reply. After the other
    // faults, bytes may be missing or still on their way, as with the 600 ms reply against a 300
    // ms time-out, and a new connection leaves them behind.
    const Misbehaviour cases[] = {
        {"end_code", {{"code", 0x0401}}, "read D100> end code = 0401H", false},
        {"wrong_sid", {}, "read D100> illegal SID", true},
        {"wrong_source", {{"field", "SA1"}}, "read D100> illegal source address", true},
        {"wrong_source", {{"field", "SNA"}}, "read D100> illegal source address", true},
        {"wrong_source", {{"field", "SA2"}}, "read D100> illegal source address", true},
        {"tcp_error", {{"code", 0x03}}, "read D100> error code 03H", true},
        {"long_length", {{"length", 2021}}, "read D100> invalid response frame length", true},
        {"cut", {{"keep", 20}}, "read D100> packet loss> ", true},
        {"cut", {{"keep", 8}}, "read D100> packet loss> ", true},
        {"silence", {}, "read D100> failed to receive packet> ", true},
        {"drop", {}, "read D100> failed to receive packet> ", true},
        {"slow", {{"ms", 600}}, "read D100> failed to receive packet> ", true},
        {"garble", {{"index", 0}}, "read D100> invalid response header", true},
        {"junk", {{"hex", "00"}}, "read D100> invalid response header", true},
    };
    int value = 1000;
    ASSERT_TRUE(device.set("D", 100, {value}));
    // Opens the connection before the loop counts. Without this read the first row, which expects
    // no new connection, would see one. 1000 is 0x03E8, so the bytes are e8 03.
    ASSERT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), QByteArray("e803"));
    for (const Misbehaviour &c : cases) {
        // Taken before the fault, so that the comparison at the end of the turn covers both the
        // failed read and the one after it.
        const int connections = device.acceptedConnections();
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_TRUE(read("D100", CommunicatorCommand::WordType).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_TRUE(driver.getLastError().startsWith(QLatin1String(c.error)))
            << c.mode << ": " << qPrintable(driver.getLastError());

        // A new value, so that a late or stale reply would show.
        ASSERT_TRUE(device.set("D", 100, {++value}));
        // The expected bytes are built low byte first: 1001 is 0x03E9, so e9 then 03. The reply
        // held back from the failed read would carry the value before it and not match.
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType), QByteArray(1, char(value & 0xFF)) + char(value >> 8))
            << c.mode << ": " << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError()) << c.mode;
        // Compared after the second read, so both a missing reconnection and a needless one are
        // caught.
        EXPECT_EQ(device.acceptedConnections(), connections + (c.closes ? 1 : 0)) << c.mode;
    }
}

// Separates two kinds of failure: a refusal by the PLC is passed on at once, while a damaged or
// missing reply is made good by the retry.
TEST_F(FinsController, RetriesCarryAReadPastOneMisbehaviour)
{
    // Replaces the link made by SetUp(), which has no retries, before anything has been read over
    // it.
    useLink(1);
    ASSERT_TRUE(device.set("D", 100, {7}));
    // A destination node error is the PLC's answer too: the read fails
    // once, not asked again, and the next one gives the value.
    ASSERT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), QByteArray("0700"));
    // The fault covers one reply. Had the driver used its retry, the next read would have returned
    // 0700, so the empty result itself shows that it did not.
    ASSERT_TRUE(device.fault(QStringLiteral("end_code"), 1, {{"code", 0x0205}}));
    // Leaves only the frames of the next read in the log, so that its size is the number of times
    // the request was sent.
    ASSERT_TRUE(device.clearLog());
    EXPECT_TRUE(read("D100", CommunicatorCommand::WordType).isEmpty());
    EXPECT_EQ(driver.getLastError(), QStringLiteral("read D100> end code = 0205H"));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_EQ(device.requests().size(), 1);
    EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), QByteArray("0700"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    const char *const modes[] = {"wrong_sid", "wrong_source", "tcp_error", "long_length",
                                 "cut", "silence", "drop"};
    // Each fault spoils one exchange, so one retry is enough and the caller sees the value with no
    // error left from the first attempt.
    for (const char *mode : modes) {
        ASSERT_TRUE(device.fault(QLatin1String(mode))) << mode;
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), QByteArray("0700")) << mode;
        EXPECT_FALSE(driver.hasError()) << mode << ": " << qPrintable(driver.getLastError());
    }
    // A reply that comes a byte at a time, within the time-out, is whole.
    ASSERT_TRUE(device.fault(QStringLiteral("split_each"), 1, {{"pause_ms", 5}}));
    // A one-word reply is 32 bytes, so pauses of 5 ms add up to about 160 ms, inside the 300 ms
    // time-out.
    EXPECT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), QByteArray("0700"));
    EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
    // A write the PLC answers with an end code is its answer: sent once.
    ASSERT_TRUE(device.fault(QStringLiteral("end_code")));
    // A second sending would have succeeded, the fault being spent, and returned true. False
    // therefore proves that the retry was not used for a write.
    EXPECT_FALSE(driver.write(&link->channel, command("D100", CommunicatorCommand::WordType), hex("0900")));
    EXPECT_EQ(driver.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused);
    EXPECT_TRUE(driver.write(&link->channel, command("D100", CommunicatorCommand::WordType), hex("0900")));
    // The 9 comes from the second write, the one that was accepted.
    EXPECT_EQ(device.get("D", 100, 1), QList<int>({9}));
}

// The read whose exchange was refused ends; the next one connects again.
TEST_F(FinsController, ANodeZeroIsAskedAgainOnANewConnection)
{
    // The retry is there to show that it is not used: the refused exchange ends the read although
    // one is left.
    useLink(1);
    ASSERT_TRUE(device.set("D", 100, {7}));
    for (const char *node : {"client", "server", "both"}) {
        // A new driver for each case holds no node numbers from an earlier exchange, so it has to
        // ask for them and meets the fault.
        DriverOmronFinsEth fresh;
        const int connections = device.acceptedConnections();
        ASSERT_TRUE(device.fault(QStringLiteral("node_zero"), 1, {{"node", node}}));
        EXPECT_TRUE(fresh.read(&link->channel, command("D100", CommunicatorCommand::WordType)).isEmpty()) << node;
        EXPECT_EQ(fresh.getLastError(), QStringLiteral("read D100> invalid node address")) << node;
        EXPECT_EQ(fresh.read(&link->channel, command("D100", CommunicatorCommand::WordType)).toHex(),
                  QByteArray("0700")) << node;
        EXPECT_FALSE(fresh.hasError()) << node << ": " << qPrintable(fresh.getLastError());
        // The refused exchange's connection and the next one.
        EXPECT_EQ(device.acceptedConnections(), connections + 2) << node;
        // Closes the connection so that the next turn's driver begins by connecting, as its count
        // of two new connections requires.
        link->channel.disconnect();
    }
}

// The controller closes the connection between reads, so the driver finds out only when it next
// uses it. The retries let that same read connect again and succeed.
TEST_F(FinsController, AConnectionTheControllerDroppedIsOpenedAgain)
{
    useLink(2);
    ASSERT_TRUE(device.set("D", 100, {7}));
    ASSERT_EQ(read("D100", CommunicatorCommand::WordType).toHex(), QByteArray("0700"));
    // Both values differ from the 7 read before, so a stale answer would show, and the second turn
    // proves that recovery works more than once.
    for (int value : {8, 9}) {
        ASSERT_TRUE(device.dropConnections());
        ASSERT_TRUE(device.set("D", 100, {value}));
        EXPECT_EQ(read("D100", CommunicatorCommand::WordType), QByteArray(1, char(value)) + '\0')
            << qPrintable(driver.getLastError());
        EXPECT_FALSE(driver.hasError());
    }
    // Every new connection began with a node exchange of its own.
    int exchanges = 0;
    // The prefix is the text FINS, a length of 12 and command 0, which marks a node address
    // request. Memory reads and writes carry command 2 and are not counted.
    for (const QString &request : device.requests())
        exchanges += request.startsWith(QLatin1String("46494e530000000c00000000")) ? 1 : 0;
    // The log is not cleared in this test, so it covers the same span as the connection count.
    EXPECT_EQ(exchanges, device.acceptedConnections());
}

// The controller logs its frames as hex text; the dissector needs the bytes.
QList<QByteArray> fromHex(const QStringList &frames)
{
    QList<QByteArray> bytes;
    for (const QString &frame : frames)
        bytes << QByteArray::fromHex(frame.toLatin1());
    return bytes;
}

// Sends one frame or more for each kind of area, then has tshark decode the logged traffic. An
// independent decoder catches a mistake that the driver and the scripted controller might share.
TEST_F(FinsController, TsharksDissectorReadsEveryFrameOfTheDriver)
{
    const struct
    {
        const char *address;
        CommunicatorCommand::DataType type;
        int length;
        const char *value;
    } cases[] = {
        {"D100", CommunicatorCommand::WordType, 3, "010002000300"},
        {"CIO10", CommunicatorCommand::WordType, 1, "3b2a"},
        {"CIO1004", CommunicatorCommand::BitRunType, 2, "01"},
        {"D10015", CommunicatorCommand::BitRunType, 3, "05"},
        {"W5", CommunicatorCommand::WordType, 1, "3412"},
        {"H5", CommunicatorCommand::WordType, 1, "3412"},
        {"A500", CommunicatorCommand::WordType, 1, "3412"},
        {"T5", CommunicatorCommand::WordType, 1, "0500"},
        {"C5", CommunicatorCommand::WordType, 1, "0600"},
        {"DR3", CommunicatorCommand::WordType, 1, "0700"},
        {"IR2", CommunicatorCommand::DWordType, 1, "04030201"},
        {"EM7", CommunicatorCommand::WordType, 1, "0800"},
        {"E2_100", CommunicatorCommand::WordType, 1, "0900"},
        {"E10_5", CommunicatorCommand::WordType, 1, "0a00"},
        {"E10_503", CommunicatorCommand::BitType, 1, "01"},
    };
    for (const auto &c : cases) {
        const CommunicatorCommand asked = command(c.address, c.type, c.length);
        ASSERT_TRUE(driver.write(&link->channel, asked, hex(c.value))) << c.address;
        // Fatal, like the write above it, because the counts at the end assume that each case made
        // exactly one good write and one good read.
        ASSERT_EQ(driver.read(&link->channel, asked).toHex(), QByteArray(c.value)) << c.address;
    }
    // The flags are only read, so they stand outside the table and add three reads to the count.
    for (const char *flags : {"TS5", "CS5", "TK2"})
        ASSERT_FALSE(read(flags, CommunicatorCommand::BitRunType, 10).isEmpty()) << flags;
    // Adds a reply with an end code other than normal completion, the one subtracted from the
    // response count below.
    EXPECT_TRUE(read("D32767", CommunicatorCommand::WordType, 2).isEmpty());

    const QList<QByteArray> requests = fromHex(device.requests());
    // The -d option tells tshark to decode TCP port 9600 as OMRON FINS instead of leaving the
    // choice to its own rules.
    const DissectedFrames frames =
        dissectFrames(requests, fromHex(device.replies()), 9600, {"-d", "tcp.port==9600,omron"});
    ASSERT_TRUE(frames.ok) << qPrintable(frames.text);
    EXPECT_TRUE(frames.isClean()) << qPrintable(frames.text);
    // Every frame is FINS, the node address exchange's too.
    EXPECT_EQ(frames.text.count(QLatin1String("OMRON FINS")), 2 * requests.size()) << qPrintable(frames.text.left(4000));
    // Requests and their replies, each naming the command.
    const int reads = int(std::size(cases)) + 3 + 1;
    const int writes = int(std::size(cases));
    // Request and reply both name the command, hence the doubling: 15 cases, 3 flag reads and the
    // refused one make 19 reads and 38 lines, and 15 writes make 30.
    EXPECT_EQ(frames.text.count(QLatin1String("Command CODE: Memory Area Read (0x0101)")), 2 * reads);
    EXPECT_EQ(frames.text.count(QLatin1String("Command CODE: Memory Area Write (0x0102)")), 2 * writes);
    // Only replies carry a response code: 19 reads and 15 writes, less the refused read, give 33.
    EXPECT_EQ(frames.text.count(QLatin1String("Response code: Normal completion (0x0000)")), reads + writes - 1);
    EXPECT_TRUE(frames.text.contains(QLatin1String("Memory Area Code: CS1 mode: Timer/Counter : PV (0x89)")));
}

} // namespace
