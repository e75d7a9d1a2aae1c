// The barcode reader driver on a channel fed by the test: the latest code of
// each poll, the "S>" forms for input without a carriage return, the bound on
// a code's length, and writes.
#include "driverbarcode.h"
#include "drivercommand.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// A line whose bytes arrive before the poll: reads hand them out until
// none are left, as a serial read that stops when the line goes quiet.
class ReaderChannel : public ScriptedChannel
{
public:
    int read(char *buf, int len) override
    {
        const int count = qMin(len, input.size());
        memcpy(buf, input.constData(), size_t(count));
        input.remove(0, count);
        ++reads;
        return count;
    }
    int write(char *buf, int len) override { return qMin(ScriptedChannel::write(buf, len), taken); }

    QByteArray input;
    int reads = 0;
    int taken = INT_MAX;
};

CommunicatorCommand pollCommand(const char *address = "S>NULL")
{
    return driverCommand(address, CommunicatorCommand::DWordType, 1);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(DriverBarcode, EachPollAnswersTheLatestCodeEndedByACarriageReturn)
{
    const QByteArray code200 = QByteArray(199, 'a').append('\r');
    const struct
    {
        QByteArray input;
        const char *address;
        QByteArray answer;
    } cases[] = {
        {hex("41420d43440d"), "S>NULL", hex("43440d")},
        {hex("3132330d3435360d"), "S>NULL", hex("3435360d")},
        {hex("31323334350d"), "S>NULL", hex("31323334350d")},
        {hex("0d"), "S>NULL", hex("0d")},
        {hex("41420d0d"), "S>NULL", hex("0d")},
        {code200, "S>NULL", code200.right(150)},
        {QByteArray(1000, 'b') + "\r" + QByteArray(149, 'c') + "\r", "S>NULL", QByteArray(149, 'c') + "\r"},
        // Without a carriage return: the last n bytes that the address
        // gives from its fourth character on.
        {hex("3132333435363738"), "S>NULL", QByteArray()},
        {hex("3132333435363738"), "S>N5", hex("3435363738")},
        {hex("313233"), "S>N5", hex("313233")},
        {QByteArray(400, 'd'), "S>N300", QByteArray(150, 'd')},
        {hex("41420d4344"), "S>N2", hex("4344")},
        {hex("3132"), "S>N-2", QByteArray()},
    };
    for (const auto &c : cases) {
        ReaderChannel channel;
        channel.input = c.input;
        DriverBarcode reader;
        const QByteArray answer = reader.read(&channel, pollCommand(c.address));
        EXPECT_EQ(answer.toHex(), c.answer.toHex()) << c.input.left(40).toHex().constData() << " " << c.address;
        EXPECT_EQ(reader.lastCode(), c.answer);
        EXPECT_TRUE(channel.input.isEmpty());
        EXPECT_FALSE(reader.hasError());
    }
}

TEST(DriverBarcode, ACodeSplitOverTwoPollsLosesItsFirstPartAndAQuietPollKeepsTheLastCode)
{
    ReaderChannel channel;
    DriverBarcode reader;
    channel.input = hex("313233");
    EXPECT_TRUE(reader.read(&channel, pollCommand()).isEmpty());
    channel.input = hex("34350d");
    EXPECT_EQ(reader.read(&channel, pollCommand()).toHex(), "34350d");
    // Nothing came: no answer, the code stays.
    EXPECT_TRUE(reader.read(&channel, pollCommand()).isEmpty());
    EXPECT_EQ(reader.lastCode().toHex(), "34350d");
    // Each read takes what is there: one for the bytes and one that finds
    // the line quiet, per poll.
    EXPECT_EQ(channel.reads, 2 + 2 + 1);
}

TEST(DriverBarcode, AWriteSendsItsBytesInOnePieceAndAnEmptyOneNothing)
{
    ReaderChannel channel;
    DriverBarcode reader;
    EXPECT_TRUE(reader.write(&channel, pollCommand(), QByteArray()));
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_TRUE(reader.write(&channel, pollCommand(), "TRIG\r"));
    EXPECT_EQ(channel.sent, QList<QByteArray>{"TRIG\r"});
    channel.taken = 2;
    EXPECT_FALSE(reader.write(&channel, pollCommand(), "TRIG\r"));
}

// A text that is no "S>" form is refused with its text and leaves the line
// alone: its input stays for the next read of the reader's address.
TEST(DriverBarcode, AnAddressOfNoReaderFormIsRefusedAndTheLineLeftAlone)
{
    ReaderChannel channel;
    DriverBarcode reader;
    channel.input = hex("41420d");
    for (const char *address : {"D100", "s>NULL", ""}) {
        EXPECT_TRUE(reader.read(&channel, pollCommand(address)).isEmpty()) << address;
        EXPECT_EQ(reader.lastErrorKind(), DriverInterface::ErrorKind::AddressRefused) << address;
        EXPECT_EQ(reader.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
        EXPECT_FALSE(reader.write(&channel, pollCommand(address), "TRIG\r")) << address;
        EXPECT_EQ(reader.getLastError(), QStringLiteral("invalid address ") + QLatin1String(address));
    }
    EXPECT_EQ(channel.reads, 0);
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(reader.read(&channel, pollCommand()).toHex(), "41420d");
    EXPECT_FALSE(reader.hasError());
    // Quiet, the reader's own address still gives nothing without an error.
    EXPECT_TRUE(reader.read(&channel, pollCommand()).isEmpty());
    EXPECT_FALSE(reader.hasError());
}
