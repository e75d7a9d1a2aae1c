// The KV Ethernet drivers against the scripted KV controller over loopback
// TCP: every kind of address read and written and checked in the
// controller's memory, on the KV-5000 and the KV-8000, and the controller
// misbehaving: error replies, malformed and short replies, silence,
// dropped connections and a refused connect. Values resume afterwards and
// no wrong value is delivered in between.
#include "communicatorcommand.h"
#include "drivercommand.h"
#include "driverkv5keth.h"
#include "driverkv8keth.h"
#include "heldport.h"
#include "kvcontroller.h"
#include "tcplink.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

using T = CommunicatorCommand::DataType;

CommunicatorCommand command(const QString &address, T type, int length = 1)
{
    return driverCommand(address, type, length);
}

// A driver of the model and the channel of a link to the controller.
struct Session
{
    // The driver is held through its KV-5000 base type, so the tests use both models alike. It
    // does not get the channel here but with each read or write. The default of no retries lets a
    // single fault show up as a failure.
    Session(KvController &controller, bool kv8000, int timeoutMs = 1000, int retries = 0)
        : link(controller.device.tcpPort(), timeoutMs, retries)
        , driver(kv8000 ? new DriverKV8kEth : new DriverKV5kEth)
    {
    }
    // A failed read returns an empty array; the reason is then in `error()`.
    QByteArray read(const QString &address, T type, int length = 1)
    {
        return driver->read(&link.channel, command(address, type, length));
    }
    bool write(const QString &address, T type, int length, const QByteArray &data)
    {
        return driver->write(&link.channel, command(address, type, length), data);
    }
    QString error() const { return driver->getLastError(); }

    // Declared before the driver, so the link is built first and destroyed last.
    TcpLink link;
    std::unique_ptr<DriverKV5kEth> driver;
};

// A bit device's element in the controller's area: R, MR, LR and CR count
// channel × 100 + bit, B and VB their (hexadecimal) number.
int bitElement(const QString &prefix, int number)
{
    if (prefix == QLatin1String("B") || prefix == QLatin1String("VB"))
        return number;
    // The last two decimal digits are the bit, 0 to 15, and the rest is the channel: 113 is
    // channel 1, bit 13, so 1 × 16 + 13 = 29. LR514 is element 94, and three bits from there run
    // on into channel 6.
    return number / 100 * 16 + number % 100;
}

// The parameter names the model. It is handed to the scripted controller and also decides which
// driver talks to it, so the two always match.
class KvEthernetOnDevice : public ::testing::TestWithParam<const char *>
{
protected:
    // Compared as text, because `==` on two `const char *` would compare pointers.
    bool kv8000() const { return QLatin1String(GetParam()) == QLatin1String("kv8000"); }
};

} // namespace

TEST_P(KvEthernetOnDevice, BitsOfEveryBitDeviceAreReadAndWritten)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    Session session(plc, kv8000());
    struct Case { const char *prefix; int number; const char *text; };
    const Case cases[] = {
        {"R", 113, "113"}, {"MR", 1013, "1013"}, {"LR", 514, "514"}, {"CR", 313, "313"},
        {"B", 0x1D, "1D"}, {"VB", 0x2A0, "2A0"},
    };
    for (const Case &c : cases) {
        const QString prefix = QLatin1String(c.prefix);
        const QString address = prefix + QLatin1String(c.text);
        const int element = bitElement(prefix, c.number);
        ASSERT_TRUE(plc.device.set(prefix, element, {1, 0, 1})) << c.prefix;
        // The first device is the lowest bit: 1, 0, 1 reads as 05.
        EXPECT_EQ(session.read(address, T::BitType, 3).toHex(), QByteArray("05")) << c.prefix;
        EXPECT_EQ(session.read(address, T::BitRunType, 2).toHex(), QByteArray("01")) << c.prefix;
        EXPECT_FALSE(session.driver->hasError()) << c.prefix << ": " << qPrintable(session.error());

        EXPECT_TRUE(session.write(address, T::BitRunType, 3, QByteArray::fromHex("02")))
            << c.prefix << ": " << qPrintable(session.error());
        // Reads one element more on each side of the three written. 02 means 0, 1, 0, and the
        // outer zeros show that the neighbours were not touched.
        EXPECT_EQ(plc.device.get(prefix, element - 1, 5), (QList<int>{0, 0, 1, 0, 0})) << c.prefix;
        EXPECT_TRUE(session.write(address, T::BitType, 1, QByteArray::fromHex("01")));
        // Only the first bit was written; the second 1 is left over from the run before it.
        EXPECT_EQ(plc.device.get(prefix, element, 2), (QList<int>{1, 1})) << c.prefix;
    }
}

// A read fetches the contacts together, while a write sends one set or reset command per contact.
// Data 02 over three contacts therefore needs both kinds: reset, set, reset.
TEST_P(KvEthernetOnDevice, TimerAndCounterContactsAreReadFromTheirEntriesAndSetOneByOne)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    Session session(plc, kv8000());
    QList<const char *> prefixes{"T", "C"};
    if (!kv8000())
        prefixes << "CTC";
    for (const char *name : prefixes) {
        const QString prefix = QLatin1String(name);
        // CTC starts at 1 because the high-speed comparators have low numbers only; 5 is free for
        // timers and counters.
        const int first = prefix == QLatin1String("CTC") ? 1 : 5;
        ASSERT_TRUE(plc.device.set(prefix, first, {1, 0, 1})) << name;
        EXPECT_EQ(session.read(prefix + QString::number(first), T::BitType, 3).toHex(), QByteArray("05")) << name;
        EXPECT_FALSE(session.driver->hasError()) << name << ": " << qPrintable(session.error());

        EXPECT_TRUE(session.write(prefix + QString::number(first), T::BitType, 3, QByteArray::fromHex("02")))
            << name << ": " << qPrintable(session.error());
        EXPECT_EQ(plc.device.get(prefix, first, 3), (QList<int>{0, 1, 0})) << name;
    }
}

// Words travel low byte first: 0x1234 and 0xABCD read as 3412cdab. A double word is two
// consecutive words with the low one first, so it gives the same bytes, and a single byte is the
// low half of the first word.
TEST_P(KvEthernetOnDevice, WordDevicesAndTheChannelsOfBitDevicesAreReadAndWrittenAsWords)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    Session session(plc, kv8000());
    struct Case { const char *prefix; int number; const char *text; };
    const Case cases[] = {
        {"DM", 100, "100"}, {"EM", 65533, "65533"}, {"FM", 7, "7"}, {"ZF", 100000, "100000"},
        {"W", 0x1A, "1A"}, {"TM", 510, "510"}, {"CM", 12, "12"}, {"VM", 9000, "9000"},
    };
    for (const Case &c : cases) {
        const QString prefix = QLatin1String(c.prefix);
        const QString address = prefix + QLatin1String(c.text);
        ASSERT_TRUE(plc.device.set(prefix, c.number, {0x1234, 0xABCD})) << c.prefix;
        EXPECT_EQ(session.read(address, T::WordType, 2).toHex(), QByteArray("3412cdab")) << c.prefix;
        EXPECT_EQ(session.read(address, T::DWordType).toHex(), QByteArray("3412cdab")) << c.prefix;
        EXPECT_EQ(session.read(address, T::ByteType).toHex(), QByteArray("34")) << c.prefix;
        EXPECT_FALSE(session.driver->hasError()) << c.prefix << ": " << qPrintable(session.error());

        EXPECT_TRUE(session.write(address, T::WordType, 2, QByteArray::fromHex("0100ff80")))
            << c.prefix << ": " << qPrintable(session.error());
        EXPECT_EQ(plc.device.get(prefix, c.number, 2), (QList<int>{0x0001, 0x80FF})) << c.prefix;
        // A byte block of odd length is written as whole words.
        EXPECT_TRUE(session.write(address, T::BlockType, 3, QByteArray("ABC")));
        // "ABC" becomes 0x4241 and 0x0043. The missing high byte is sent as zero, so the 0x80 that
        // the previous write left there is lost, not kept.
        EXPECT_EQ(plc.device.get(prefix, c.number, 2), (QList<int>{0x4241, 0x0043})) << c.prefix;
    }

    // The index registers are 32 bits; words reach their low half.
    ASSERT_TRUE(plc.device.set(QStringLiteral("Z"), 3, {0x00051234}));
    EXPECT_EQ(session.read(QStringLiteral("Z3"), T::WordType).toHex(), QByteArray("3412"));
    EXPECT_TRUE(session.write(QStringLiteral("Z3"), T::WordType, 1, QByteArray::fromHex("cdab")));
    // The upper half, 0x0005, survives the word write.
    EXPECT_EQ(plc.device.get(QStringLiteral("Z"), 3, 1), (QList<int>{0x0005ABCD}));

    // Channel 2 of R is R00200 to R00215, channel 0x12 of B is B120 to B12F.
    for (const char *prefix : {"R", "B"}) {
        const QString area = QLatin1String(prefix);
        // The first element of the channel: 2 × 16 = 32 for R, and 0x12 × 16 = 0x120 for B.
        const int first = area == QLatin1String("R") ? 32 : 0x120;
        const QString address = area + (area == QLatin1String("R") ? QStringLiteral("2") : QStringLiteral("12"));
        QList<int> bits = QVector<int>(16, 0).toList();
        bits[0] = bits[15] = 1;
        ASSERT_TRUE(plc.device.set(area, first, bits));
        // Bits 0 and 15 make 0x8001, read low byte first as 0180.
        EXPECT_EQ(session.read(address, T::WordType).toHex(), QByteArray("0180")) << prefix;
        EXPECT_TRUE(session.write(address, T::WordType, 1, QByteArray::fromHex("0600"))) << prefix;
        QList<int> written = QVector<int>(16, 0).toList();
        written[1] = written[2] = 1;
        // 0x0006 sets bits 1 and 2. A channel write replaces all 16 bits, so the earlier bits 0
        // and 15 must be gone.
        EXPECT_EQ(plc.device.get(area, first, 16), written) << prefix;
    }
}

TEST_P(KvEthernetOnDevice, ThirtyTwoBitDevicesAreReadAndWrittenAsDoubleWords)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    Session session(plc, kv8000());
    for (const char *name : {"TC", "TS", "CC", "CS"}) {
        const QString prefix = QLatin1String(name);
        ASSERT_TRUE(plc.device.set(prefix, 3, {100000, 7}));
        // 100000 is 0x000186A0. It does not fit in 16 bits, so a driver that handled only the low
        // word would fail here.
        EXPECT_EQ(session.read(prefix + QLatin1String("3"), T::DWordType, 2).toHex(), QByteArray("a086010007000000"))
            << name << ": " << qPrintable(session.error());
        EXPECT_TRUE(session.write(prefix + QLatin1String("3"), T::DWordType, 1, QByteArray::fromHex("70110100")))
            << name << ": " << qPrintable(session.error());
        // One double word was written (0x00011170 is 70000); the next entry keeps its 7.
        EXPECT_EQ(plc.device.get(prefix, 3, 2), (QList<int>{70000, 7})) << name;
    }
    // The trimmers are read-only: the controller's refusal is the error.
    ASSERT_TRUE(plc.device.set(QStringLiteral("AT"), 1, {250}));
    EXPECT_EQ(session.read(QStringLiteral("AT1"), T::DWordType).toHex(), QByteArray("fa000000"));
    EXPECT_FALSE(session.write(QStringLiteral("AT1"), T::DWordType, 1, QByteArray::fromHex("01000000")));
    // The controller's reply is quoted as received, including its line end.
    EXPECT_EQ(session.error(), QStringLiteral("write AT1: error = E4\r\n"));
    EXPECT_EQ(plc.device.get(QStringLiteral("AT"), 1, 1), (QList<int>{250}));
}

TEST_P(KvEthernetOnDevice, HighSpeedCountersAreTheKv5000s)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    Session session(plc, kv8000());
    // On the KV-8000 these prefixes have no format, so the driver refuses them itself. The empty
    // request log proves that nothing was sent, for the contact read of CTC1 as well.
    if (kv8000()) {
        for (const char *address : {"CTH0", "CTC1", "PCTC1"}) {
            EXPECT_TRUE(session.read(QLatin1String(address), T::DWordType).isEmpty()) << address;
            EXPECT_EQ(session.error(), QStringLiteral("read %1: invalid address").arg(QLatin1String(address)));
            EXPECT_FALSE(session.write(QLatin1String(address), T::DWordType, 1, QByteArray(4, '\1'))) << address;
        }
        EXPECT_TRUE(session.read(QStringLiteral("CTC1"), T::BitType).isEmpty());
        EXPECT_TRUE(plc.device.requests().isEmpty());
        return;
    }
    ASSERT_TRUE(plc.device.set(QStringLiteral("CTH"), 0, {123456}));
    ASSERT_TRUE(plc.device.set(QStringLiteral("PCTC"), 1, {5000}));
    EXPECT_EQ(session.read(QStringLiteral("CTH0"), T::DWordType).toHex(), QByteArray("40e20100"));
    // CTC1 compares CTH0 with its set value.
    EXPECT_EQ(session.read(QStringLiteral("CTC1"), T::DWordType).toHex(), QByteArray("40e20100"));
    // Reading PCTC1 gives the set value, 5000, where CTC1 gives the count of CTH0.
    EXPECT_EQ(session.read(QStringLiteral("PCTC1"), T::DWordType).toHex(), QByteArray("88130000"));
    EXPECT_FALSE(session.driver->hasError()) << qPrintable(session.error());

    EXPECT_TRUE(session.write(QStringLiteral("PCTC1"), T::DWordType, 1, QByteArray::fromHex("f4010000")));
    EXPECT_EQ(plc.device.get(QStringLiteral("PCTC"), 1, 1), (QList<int>{500}));
    EXPECT_TRUE(session.write(QStringLiteral("CTH0"), T::DWordType, 1, QByteArray::fromHex("05000000")));
    EXPECT_EQ(plc.device.get(QStringLiteral("CTH"), 0, 1), (QList<int>{5}));
    // The log keeps requests as hexadecimal text, hence the `toHex()`. The counter number is
    // printed without padding, the value with ten digits.
    EXPECT_EQ(plc.device.requests().last(), QByteArray("WRS CTH0 1 0000000005\r\n").toHex());
}

// Each case reads good values, injects one fault, reads during it and reads again. The middle read
// must give either the right values or nothing plus an error, never altered data.
TEST_P(KvEthernetOnDevice, AMisbehavingControllerGivesNoWrongValueAndValuesResume)
{
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        int retries;
        const char *error;  // the failure's text begins so; nullptr: the values arrive
        // Whether a second connection is expected. After a reply that is broken or missing the
        // stream can't be relied on, so the link is opened anew; an error reply is complete and
        // keeps the connection.
        bool reconnects;
    };
    // The fault applies to one reply, so a retry would succeed. That is why "error" with one retry
    // must still fail, as proof that it was not asked again, while "malformed" with one retry
    // delivers the values. "split", "chunks" and "slow" only delay or divide a good reply and must
    // pass without any retry.
    const Case cases[] = {
        // The controller's error reply is its answer: not asked again.
        {"error", {}, 1, "read DM100: error = E1\r\n", false},
        {"error", {}, 0, "read DM100: error = E1\r\n", false},
        {"error", {{"code", "E0"}}, 0, "read DM100: error = E0\r\n", false},
        {"malformed", {}, 0, "read DM100: invalid response ", true},
        {"malformed", {}, 1, nullptr, true},
        {"short", {}, 0, "read DM100: invalid response ", true},
        {"short", {{"keep", 0}}, 0, "read DM100: invalid response ", true},
        {"silence", {}, 0, "read DM100:", true},
        {"drop", {}, 0, "read DM100:", true},
        {"cut", {}, 0, "read DM100:", true},
        {"garble", {}, 0, "read DM100:", true},
        {"garble", {{"index", 0}}, 0, "read DM100: invalid response ", true},
        {"junk", {{"hex", "2a"}}, 0, "read DM100: invalid response ", true},
        {"replace", {{"hex", "4f4b0d0a"}}, 0, "read DM100: invalid response ", true},
        {"split", {{"at", 3}, {"pause_ms", 50}}, 0, nullptr, false},
        {"chunks", {{"sizes", QJsonArray({1, 2, 3})}}, 0, nullptr, false},
        {"slow", {{"ms", 100}}, 0, nullptr, false},
    };
    for (const Case &c : cases) {
        // A new controller per case, since the connection count is checked from zero.
        KvController plc(GetParam());
        ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
        ASSERT_TRUE(plc.device.set(QStringLiteral("DM"), 100, {0x1234, 0xABCD}));
        // The 300 ms timeout leaves room for the 100 ms of "slow" and the 50 ms pause of "split",
        // and keeps the silent case short.
        Session session(plc, kv8000(), 300, c.retries);
        // Opens the connection before the fault is set, so the count below starts from one.
        EXPECT_EQ(session.read(QStringLiteral("DM100"), T::WordType, 2).toHex(), QByteArray("3412cdab"));
        ASSERT_TRUE(plc.device.fault(QLatin1String(c.mode), 1, c.parameters)) << c.mode;

        const QByteArray during = session.read(QStringLiteral("DM100"), T::WordType, 2);
        if (c.error) {
            EXPECT_TRUE(during.isEmpty()) << c.mode << ": " << during.toHex().constData();
            EXPECT_TRUE(session.driver->hasError()) << c.mode;
            // Only the start is compared, because what follows varies with the fault.
            EXPECT_TRUE(session.error().startsWith(QLatin1String(c.error))) << c.mode << ": " << qPrintable(session.error());
        } else {
            EXPECT_EQ(during.toHex(), QByteArray("3412cdab")) << c.mode << ": " << qPrintable(session.error());
            EXPECT_FALSE(session.driver->hasError()) << c.mode;
        }
        EXPECT_EQ(session.read(QStringLiteral("DM100"), T::WordType, 2).toHex(), QByteArray("3412cdab"))
            << c.mode << ": " << qPrintable(session.error());
        // The one connection of the first read, plus one more where the link had to be reopened.
        EXPECT_EQ(plc.device.acceptedConnections(), c.reconnects ? 2 : 1) << c.mode;
    }
}

TEST_P(KvEthernetOnDevice, AWriteIsMadeOnceAndARefusalChangesNothing)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    // Three retries are allowed on purpose: a write must not use them, since repeating one could
    // apply it twice.
    Session session(plc, kv8000(), 300, 3);
    ASSERT_TRUE(plc.device.set(QStringLiteral("DM"), 10, {7}));
    ASSERT_TRUE(plc.device.fault(QStringLiteral("error"), 1));
    // Clears the log so that the count below covers the write alone.
    ASSERT_TRUE(plc.device.clearLog());
    EXPECT_FALSE(session.write(QStringLiteral("DM10"), T::WordType, 1, QByteArray::fromHex("0900")));
    EXPECT_EQ(session.error(), QStringLiteral("write DM10: error = E1\r\n"));
    EXPECT_EQ(plc.device.requests().size(), 1);
    EXPECT_EQ(plc.device.get(QStringLiteral("DM"), 10, 1), (QList<int>{7}));

    // A contact write stops at the first refusal (T4000 is past the timers);
    // the contacts before it stay written.
    ASSERT_TRUE(plc.device.set(QStringLiteral("T"), 3998, {0, 0}));
    ASSERT_TRUE(plc.device.clearLog());
    EXPECT_FALSE(session.write(QStringLiteral("T3998"), T::BitType, 4, QByteArray::fromHex("0f")));
    // The error names the address the write started at, T3998, not the contact that was refused.
    EXPECT_EQ(session.error(), QStringLiteral("write T3998: error = E0\r\n"));
    // T3998 and T3999 succeed and T4000 is refused; T4001 is not attempted.
    EXPECT_EQ(plc.device.requests().size(), 3);
    EXPECT_EQ(plc.device.get(QStringLiteral("T"), 3998, 2), (QList<int>{1, 1}));

    // A dropped connection fails the write; the next one reconnects.
    ASSERT_TRUE(plc.device.fault(QStringLiteral("drop"), 1));
    EXPECT_FALSE(session.write(QStringLiteral("DM10"), T::WordType, 1, QByteArray::fromHex("0900")));
    EXPECT_TRUE(session.error().startsWith(QLatin1String("write DM10: "))) << qPrintable(session.error());
    EXPECT_TRUE(session.write(QStringLiteral("DM10"), T::WordType, 1, QByteArray::fromHex("0a00")));
    EXPECT_EQ(plc.device.get(QStringLiteral("DM"), 10, 1), (QList<int>{10}));
    // The first connection and the one opened by the write after the drop. The failed write made
    // none of its own, despite the retries allowed.
    EXPECT_EQ(plc.device.acceptedConnections(), 2);
}

TEST_P(KvEthernetOnDevice, ARefusedConnectIsNotRetriedAndTheControllerIsReachedOnceItAnswers)
{
    KvController plc(GetParam());
    ASSERT_TRUE(plc.started) << qPrintable(plc.device.lastError());
    ASSERT_TRUE(plc.device.set(QStringLiteral("DM"), 0, {42}));
    // Holds a port that refuses connections, and has to stay alive while the driver tries it.
    const HeldPort refusing;
    const quint16 nobody = refusing.port();

    TcpLink link(nobody, 1000, 3, 1, 100);
    std::unique_ptr<DriverKV5kEth> driver(kv8000() ? new DriverKV8kEth : new DriverKV5kEth);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(driver->read(&link.channel, command(QStringLiteral("DM0"), T::WordType)).isEmpty());
    EXPECT_TRUE(driver->hasError());
    // For a failed connect the driver passes on the channel's own text, without the "read DM0: "
    // that its other errors start with.
    EXPECT_EQ(driver->getLastError(), link.channel.getLastError());
    // With three retries there would be four attempts and about 400 ms of delays, so staying under
    // 200 ms shows that only one was made.
    EXPECT_LT(clock.elapsed(), 2 * 100);  // one attempt's delay, not four

    // The controller reachable at last: values come.
    link.channel.setSocketProperties(QStringLiteral("127.0.0.1"), plc.device.tcpPort(), 0);
    EXPECT_EQ(driver->read(&link.channel, command(QStringLiteral("DM0"), T::WordType)).toHex(), QByteArray("2a00"))
        << qPrintable(driver->getLastError());
    EXPECT_EQ(plc.device.acceptedConnections(), 1);
}

// Runs every TEST_P above once per model. The strings must stay as the controller expects them;
// `kv8000()` treats anything other than "kv8000" as a KV-5000.
INSTANTIATE_TEST_SUITE_P(Models, KvEthernetOnDevice, ::testing::Values("kv5000", "kv8000"));
