// The DF1 link layer and the PCCC packers through the serial channel,
// against the scripted DF1 controller on a socat pty pair: every command
// reaches the data table, and each misbehaviour of the controller ends the
// exchange with its text and no value. The requests sent decode with
// tshark's PCCC dissector.
#include "devicesetting.h"
#include "df1frame.h"
#include "df1pccc.h"
#include "df1probe.h"
#include "driversetting.h"
#include "interface.h"
#include "ptypair.h"
#include "scripteddevice.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The text passed to every exchange here, whichever file the frame addresses: the frame selects
// the data, and this string turns up in error messages such as "read N7:0:response CRC error".
const QString address = QStringLiteral("N7:0");

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Joins the probe driver, through a real serial channel, to the scripted controller at the other
// end of a pty pair. Tests place values in the controller's data table or arm a fault, run an
// exchange, then look at the result, the error text and the log of what the controller received.
class Df1DeviceLink : public ::testing::Test
{
protected:
    // The order is fixed: the pty pair must exist before the controller can open its slave side
    // and the channel its master side. A failed ASSERT leaves SetUp and the test body does not
    // run.
    void SetUp() override
    {
        ASSERT_TRUE(pair.start()) << qPrintable(pair.lastError());
        ASSERT_TRUE(device.startSerial(pair.slaveSide())) << qPrintable(device.lastError());
        // Created here and not as a plain member because the port name is known only once the pair
        // has started.
        line = std::make_unique<DeviceSetting>(DEVICE_RS232, pair.masterSide(), 19200, 8, 0, 0);
        ASSERT_TRUE(channel.init(line.get(), &station) && channel.connect()) << qPrintable(channel.getLastError());
    }

    unsigned char dst() { return Df1Driver::destinationAddr(&channel); }
    unsigned char src() { return driver.getSourceAddr(&channel); }

    // Takes a new transaction number on every call, as a reply with a different one is refused
    // (the wrong_tns case). The size serves both as the count asked for and as the count expected
    // back.
    QByteArray readN7(unsigned short element, int size)
    {
        return driver.exchangeRead(&channel, DF1PackReadBytesCmd("N7", dst(), src(), driver.getNextTNS(), element,
                                                                 ushort(size)),
                                   address, size);
    }

    // The master's acknowledgements the device received.
    int acksLogged() { return device.requests().count(QStringLiteral("1006")); }

    // The master's acknowledgements the device received before the last
    // exchange, once that exchange's request and acknowledgement are in.
    int acksBeforeTheLastExchange()
    {
        QStringList log;
        // The controller logs the final acknowledgement after the read has already returned, so
        // the log is polled until it ends in a request followed by 1006. An entry of more than
        // four hex digits is longer than a two-byte control sequence, which tells a request from
        // an acknowledgement.
        const bool in = waitUntil([&] {
            log = device.requests();
            return log.size() >= 2 && log.last() == QLatin1String("1006") && log.at(log.size() - 2).size() > 4;
        });
        // Leaves out the last request and its acknowledgement and counts what came before. If they
        // never show up the result is -1, which fails both the "at least 1" and the "exactly 0"
        // check.
        return in ? log.mid(0, log.size() - 2).count(QStringLiteral("1006")) : -1;
    }

    std::string error() { return driver.getLastError().toStdString(); }

    // Members are destroyed in reverse order, so the channel goes before the settings whose
    // pointers it was given, and the controller process before the pty pair it is attached to.
    PtyPair pair;
    ScriptedDevice device{QStringLiteral("df1/df1device.py")};
    DriverSetting station{300, 0, 1, 0};
    std::unique_ptr<DeviceSetting> line;
    Interface channel;
    Df1Probe driver;
};

} // namespace

TEST_F(Df1DeviceLink, EveryCommandReachesTheDataTable)
{
    ASSERT_TRUE(device.set("N7", 10, {0x1234, 0x1010, 0x5678}));
    // The controller's T4 area is indexed in words, three to an element, so element 2 starts at
    // word 6.
    ASSERT_TRUE(device.set("T4", 3 * 2, {0x2000, 1000, 25}));
    // The F8 area is indexed in whole floats, so 0x3F800000 (1.0) is a single entry.
    ASSERT_TRUE(device.set("F8", 1, {0x3F800000}));
    // Element 300 does not fit in one byte, so this entry makes the packers use their longer
    // address encoding.
    ASSERT_TRUE(device.set("N7", 300, {0x0300}));
    // Two words, low byte first: 0x1010 and 0xABCD. The 0x10 bytes equal DLE, so the write also
    // shows that data bytes of that value survive the framing.
    const unsigned char words[] = {0x10, 0x10, 0xCD, 0xAB};
    // Read from the lowest bit as 1, 0, 1. Starting at B3:0/15, they set bit 15 of word 0, clear
    // bit 0 of word 1 and set bit 1 of word 1. Words that held {0, 0x0001} therefore become
    // {0x8000, 0x0002}.
    const unsigned char bits[] = {0x05};
    // Rows run in order and some build on earlier ones: setting bit 9 of N7:21 gives 0x0302 only
    // because the typed write left 0x0102 there, clearing bit 4 of N7:20 turns its 0x1010 into
    // 0x1000, and bit 1 of T4:2.ACC turns 25 into 27. Moving a row means working out `after`
    // again.
    const struct
    {
        const char *name;
        // A function and not a finished frame, so that each frame is packed with the transaction
        // number drawn just before it is sent.
        std::function<QByteArray(unsigned short tns)> frame;
        int dataLength; // 0: a write
        const char *data;
        const char *area;
        int start;
        QList<int> after;
    } cases[] = {
        {"typed read N7:10", [&](unsigned short tns) { return DF1PackReadBytesCmd("N7", dst(), src(), tns, 10, 6); },
         6, "341210107856", "N7", 10, {0x1234, 0x1010, 0x5678}},
        {"typed read T4:2", [&](unsigned short tns) { return DF1PackReadBytesCmd("T4", dst(), src(), tns, 2, 6); },
         6, "0020e8031900", "T4", 6, {0x2000, 1000, 25}},
        {"typed read F8:1", [&](unsigned short tns) { return DF1PackReadBytesCmd("F8", dst(), src(), tns, 1, 4); },
         4, "0000803f", "F8", 1, {0x3F800000}},
        {"typed read N7:300", [&](unsigned short tns) { return DF1PackReadBytesCmd("N7", dst(), src(), tns, 300, 2); },
         2, "0003", "N7", 300, {0x0300}},
        {"typed write N7:20",
         [&](unsigned short tns) { return DF1PackWriteBytesCmd("N7", dst(), src(), tns, 20, 0, bytesOf({0x10, 0x10, 0x02, 0x01})); },
         0, "", "N7", 20, {0x1010, 0x0102}},
        {"typed write T4:3.PRE",
         [&](unsigned short tns) { return DF1PackWriteBytesCmd("T4", dst(), src(), tns, 3, 1, bytesOf({0xE8, 0x03})); },
         0, "", "T4", 9, {0, 1000, 0}},
        {"masked write sets N7:21/9",
         [&](unsigned short tns) { return DF1PackWriteBitCmd("N7", dst(), src(), tns, 21, 0, 9, true); },
         0, "", "N7", 21, {0x0302}},
        {"masked write clears N7:20/4",
         [&](unsigned short tns) { return DF1PackWriteBitCmd("N7", dst(), src(), tns, 20, 0, 4, false); },
         0, "", "N7", 20, {0x1000}},
        {"masked write sets T4:2.ACC/1",
         [&](unsigned short tns) { return DF1PackWriteBitCmd("T4", dst(), src(), tns, 2, 2, 1, true); },
         0, "", "T4", 6, {0x2000, 1000, 27}},
        {"word range read N7:10",
         [&](unsigned short tns) { return DF1PackWordRangeReadCmd("N7", dst(), src(), tns, 10, 4); }, 4,
         "34121010", "N7", 10, {0x1234, 0x1010}},
        {"word range write N7:30",
         [&](unsigned short tns) { return DF1PackWordRangeWriteCmd("N7", dst(), src(), tns, 30, words, 2); }, 0, "",
         "N7", 30, {0x1010, 0xABCD}},
        {"word range write N7:300",
         [&](unsigned short tns) { return DF1PackWordRangeWriteCmd("N7", dst(), src(), tns, 300, words, 1); }, 0, "",
         "N7", 300, {0x1010}},
        {"read-modify-write of words T4:4.ACC, T4:5.ACC",
         [&](unsigned short tns) { return DF1PackReadModifyWriteWordsCmd("T4", dst(), src(), tns, 4, 2, words, 2); },
         0, "", "T4", 12, {0, 0, 0x1010, 0, 0, 0xABCD}},
        {"read-modify-write of bits B3:0/15, B3:1/0, B3:1/1",
         [&](unsigned short tns) { return DF1PackReadModifyWriteBitsCmd("B3", dst(), src(), tns, 0, 15, 3, bits); },
         0, "", "B3", 0, {0x8000, 0x0002}},
    };
    // Word 1 starts with bit 0 set, so that the bit write has something to clear.
    ASSERT_TRUE(device.set("B3", 0, {0, 0x0001}));
    // Cleared just before the loop, because the check after it expects exactly two log entries a
    // case.
    ASSERT_TRUE(device.clearLog());
    for (const auto &c : cases) {
        const QByteArray frame = c.frame(driver.getNextTNS());
        if (c.dataLength > 0) {
            EXPECT_EQ(driver.exchangeRead(&channel, frame, address, c.dataLength).toHex(), QByteArray(c.data))
                << c.name << ": " << error();
        } else {
            EXPECT_TRUE(driver.exchangeWrite(&channel, frame, address)) << c.name << ": " << error();
        }
        EXPECT_FALSE(driver.hasError()) << c.name;
        // Checked after reads as well, where it shows that reading left the data table unchanged.
        EXPECT_EQ(device.get(QLatin1String(c.area), c.start, c.after.size()), c.after) << c.name;
    }

    // Every request, and the master's acknowledgement after each reply.
    QStringList requests;
    // The last acknowledgement may reach the log after the last exchange has returned, so the log
    // is polled until it has a request and an acknowledgement for every case.
    ASSERT_TRUE(waitUntil([&] {
        requests = device.requests();
        return requests.size() == 2 * int(std::size(cases));
    })) << requests.join(' ').toStdString();
    EXPECT_EQ(requests.count(QStringLiteral("1006")), int(std::size(cases)));

    // Their PCCC decodes with tshark's dissector, with no malformed field.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile listing(folder.filePath(QStringLiteral("requests.txt")));
    ASSERT_TRUE(listing.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream(&listing) << requests.join('\n') << '\n';
    // The file must be complete on disk before the script opens it; the temporary text stream has
    // already flushed into it at the end of the statement above.
    listing.close();
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HMI_DEVICES_DIR"), QStringLiteral(HMI_DEVICES_DIR));
    check.setProcessEnvironment(environment);
    // Puts the script's error output into the same text, so a failure message shows why it
    // stopped.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HMI_PCCC_REQUESTS_CHECK), listing.fileName()});
    ASSERT_TRUE(check.waitForFinished(120000));
    const QByteArray output = check.readAll();
    // Exit code 77 is taken as "cannot run here" and becomes a skip that shows the script's
    // output. Any failure recorded in the loop above still fails the test.
    if (check.exitCode() == 77)
        GTEST_SKIP() << output.constData();
    EXPECT_EQ(check.exitCode(), 0) << output.constData();
}

// Every data byte equals DLE, which the framing sends twice, so the data part of the reply is
// twice the block's size on the line. This is the longest reply a read can bring, and it must come
// back with each pair reduced to one byte.
TEST_F(Df1DeviceLink, TheLargestBlockOfDleBytesIsReadWhole)
{
    QList<int> dles;
    for (int i = 0; i < DF1_LARGEST_BLOCK / 2; ++i)
        dles << 0x1010;
    ASSERT_TRUE(device.set("N7", 0, dles));
    EXPECT_EQ(readN7(0, DF1_LARGEST_BLOCK), QByteArray(DF1_LARGEST_BLOCK, char(DF1_DLE))) << error();

    // The same from the controller's own fill of a block it holds otherwise.
    ASSERT_TRUE(device.set("N7", 500, QVector<int>(DF1_LARGEST_BLOCK / 2, 0x0102).toList()));
    // The stored words would read as 02 01 pairs, so a block of DLE bytes can come only from the
    // armed fault.
    ASSERT_TRUE(device.fault("fill"));
    EXPECT_EQ(readN7(500, DF1_LARGEST_BLOCK), QByteArray(DF1_LARGEST_BLOCK, char(DF1_DLE))) << error();
}

TEST_F(Df1DeviceLink, TheControllersEnquiryIsAnsweredAndTheReplyTaken)
{
    ASSERT_TRUE(device.set("N7", 0, {0x0A0B}));
    // The enquiry is tried at both points of the exchange that the fault offers. In either case
    // the read must still return 0x0A0B, low byte first, with no error for the caller.
    for (const char *where : {"ack", "stx"}) {
        ASSERT_TRUE(device.fault("enq", 1, {{"where", where}}));
        EXPECT_EQ(readN7(0, 2).toHex(), QByteArray("0b0a")) << where << ": " << error();
    }
}

TEST_F(Df1DeviceLink, EachMisbehaviourEndsTheExchangeWithItsTextAndNoValue)
{
    ASSERT_TRUE(device.set("N7", 0, {0x0A0B}));
    // Similar faults can end in different texts. A reply cut after 2 bytes counts as no response,
    // one cut after 9 as packet loss. Status F0H is reported together with its extended status,
    // 10H without one.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        const char *error;
        bool acknowledged; // the master answered the controller with DLE ACK
    } cases[] = {
        {"silence", {}, "PLC no response", false},
        {"nak", {}, "read N7:0:request CRC error", false},
        {"sts", {}, "invalid address:N7:0 (code F0H EXT STS 06H)", true},
        {"sts", {{"sts", 0x10}}, "invalid address:N7:0 (code 10H)", true},
        {"wrong_tns", {}, "invalid response from PLC", true},
        {"wrong_station", {}, "invalid response from PLC", true},
        {"wrong_station", {{"dst", 9}, {"src", 1}}, "invalid response from PLC", true},
        {"bad_crc", {}, "read N7:0:response CRC error", false},
        {"lone_dle", {}, "invalid response from PLC1", true},
        {"lone_dle", {{"at", 12}}, "read N7:0:response CRC error", false},
        {"cut", {{"keep", 9}}, "packet loss", false},
        {"cut", {{"keep", 2}}, "PLC no response", false},
        {"replace", {{"hex", "1002"}}, "invalid PLC response", true},
    };
    // Each case arms the fault for one exchange, reads once to see it fail, then reads again at
    // once. The second read shows that nothing left on the line or in the driver spoils the next
    // exchange.
    for (const auto &c : cases) {
        ASSERT_TRUE(device.fault(QLatin1String(c.mode), 1, c.parameters)) << c.mode;
        // Acknowledgements from earlier cases must not be counted in this one.
        ASSERT_TRUE(device.clearLog());
        EXPECT_TRUE(readN7(0, 2).isEmpty()) << c.mode;
        EXPECT_TRUE(driver.hasError()) << c.mode;
        EXPECT_EQ(error(), c.error) << c.mode;
        // The next exchange is served again.
        EXPECT_EQ(readN7(0, 2).toHex(), QByteArray("0b0a")) << c.mode << " then: " << error();
        // The good read that followed added its own acknowledgement, so only those from before it
        // say how the faulty reply was treated.
        const int acks = acksBeforeTheLastExchange();
        // "At least one" and not "exactly one", since the master may acknowledge several times
        // while the controller goes on sending.
        if (c.acknowledged)
            EXPECT_GE(acks, 1) << c.mode;
        else
            EXPECT_EQ(acks, 0) << c.mode;
    }
}

TEST_F(Df1DeviceLink, AControllerThatGoesOnSendingIsAcknowledgedAtMostAHundredTimes)
{
    ASSERT_TRUE(device.set("N7", 0, {0x0A0B}));
    // 150 repeats lie above the limit of 100, so a master without a limit would be caught by the
    // upper check.
    ASSERT_TRUE(device.fault("wrong_tns", 1, {{"repeats", 150}}));
    ASSERT_TRUE(device.clearLog());
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(readN7(0, 2).isEmpty());
    EXPECT_EQ(error(), "invalid response from PLC");
    // Each acknowledgement waits 3 ms for more; a loaded machine may be
    // slower than the controller's next frame, so fewer may do.
    int acks = 0;
    // The result of the wait is ignored on purpose: fewer than 100 is allowed, and the wait only
    // gives late entries up to 3 s to reach the log. `acks` keeps the last count seen.
    waitUntil([&] { return (acks = acksLogged()) >= 100; }, 3000);
    EXPECT_GE(acks, 1);
    EXPECT_LE(acks, 100);
    // The measured time includes the wait of up to 3 s above, so the limit is generous; it guards
    // against an exchange that follows the flood without end.
    EXPECT_LT(took.elapsed(), 15000);
    EXPECT_EQ(readN7(0, 2).toHex(), QByteArray("0b0a")) << error();
}
