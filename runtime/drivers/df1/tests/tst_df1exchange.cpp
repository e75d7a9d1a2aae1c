// One DF1 exchange on a scripted channel: what the driver sends and
// acknowledges, and how it judges the controller's answer, byte by byte.
#include "df1frame.h"
#include "df1pccc.h"
#include "df1probe.h"
#include "scriptedchannel.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// fromHex() skips characters that are not hex digits, so a blank inside the text does no harm.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// DF1ToDataLinkLayerPacket() works in place, hence the copy.
QByteArray frameOf(const QByteArray &application)
{
    QByteArray frame = application;
    DF1ToDataLinkLayerPacket(frame);
    return frame;
}

// The reply of station 1 to the panel (node 0) for transaction `tns`.
QByteArray reply(unsigned short tns, const QByteArray &data, unsigned char status = 0)
{
    // The transaction number goes low byte first. Status and number are appended as single chars,
    // so zero bytes are kept, and frameOf() doubles a 0x10 among them.
    return frameOf(QByteArray::fromHex("00014f") + char(status) + char(tns & 0xFF) + char(tns >> 8) + data);
}

// Answers each frame the driver writes with the next of `answers`.
class Df1Exchange : public ::testing::Test
{
protected:
    // One entry is used up per frame written, and the driver's own acknowledgements count as
    // frames. After {ENQ, reply}, the request draws the ENQ and the ACK to it draws the reply. An
    // empty list means silence.
    void answerWith(const QList<QByteArray> &answers)
    {
        m_answers = answers;
        channel.setResponder([this](const QByteArray &) { return m_answers.isEmpty() ? QByteArray() : m_answers.takeFirst(); });
    }

    // Takes a new transaction number on each call, so the nth call of readN7() or writeN7() in a
    // test needs reply(n, ...). Failed calls use up a number too.
    QByteArray readN7(int size)
    {
        const unsigned short tns = driver.getNextTNS();
        return driver.exchangeRead(&channel, DF1PackReadBytesCmd("N7", 1, 0, tns, 0, ushort(size)),
                                   QStringLiteral("N7:0"), size);
    }

    // Shares the transaction counter with readN7(), and the same numbering of replies applies.
    bool writeN7(const QByteArray &data)
    {
        const unsigned short tns = driver.getNextTNS();
        return driver.exchangeWrite(&channel, DF1PackWriteBytesCmd("N7", 1, 0, tns, 0, 0, data),
                                    QStringLiteral("N7:0"));
    }

    std::string error() { return driver.getLastError().toStdString(); }
    // What the driver wrote after the request.
    QList<QByteArray> answersSent() const { return channel.sent.mid(1); }

    ScriptedChannel channel;
    Df1Probe driver;

private:
    QList<QByteArray> m_answers;
};

} // namespace

TEST_F(Df1Exchange, TransactionNumbersRunFromOneAndSkipZero)
{
    EXPECT_EQ(driver.getTNS(), 0);
    EXPECT_EQ(driver.getNextTNS(), 1);
    EXPECT_EQ(driver.getTNS(), 1);
    // Walks the whole 16-bit range, since only the step after 65535 shows that 0 is left out.
    // ASSERT ends the walk at the first mismatch instead of reporting thousands.
    for (int i = 2; i <= 65535; ++i)
        ASSERT_EQ(driver.getNextTNS(), i);
    EXPECT_EQ(driver.getNextTNS(), 1);
    EXPECT_EQ(driver.getNextTNS(), 2);
}

TEST_F(Df1Exchange, AnAcknowledgedReplyGivesItsDataAndIsAcknowledged)
{
    answerWith({DF1_DLE_ACK + reply(1, hex("34127856"))});
    EXPECT_EQ(readN7(4).toHex(), QByteArray("34127856"));
    EXPECT_FALSE(driver.hasError());
    // The channel is flushed once for the exchange, not again before the acknowledgement.
    EXPECT_EQ(channel.flushes, 1);
    // Two frames: the request, then the ACK for the reply. ASSERT guards the first() below.
    ASSERT_EQ(channel.sent.size(), 2);
    EXPECT_EQ(channel.sent.first(), DF1PackReadBytesCmd("N7", 1, 0, 1, 0, 4));
    EXPECT_EQ(answersSent(), QList<QByteArray>({DF1_DLE_ACK}));
}

TEST_F(Df1Exchange, DoubledDlesOfTheHeaderAndDataAreFolded)
{
    // Stops one short, because readN7() takes the next number itself and that has to be 0x1010.
    while (driver.getTNS() != 0x100F)
        driver.getNextTNS();
    // TNS 0x1010 arrives as four DLEs, the data as pairs.
    const QByteArray data = hex("1010011010");
    const QByteArray answer = DF1_DLE_ACK + reply(0x1010, data);
    // Checks the scripted answer before it is used. Three DLEs belong to the link symbols ACK, STX
    // and ETX; the two number bytes give 4 and the four 0x10 in the data give 8, so 12 remain. The
    // sum holds only while neither CRC byte is 0x10.
    ASSERT_EQ(answer.count(char(DF1_DLE)) - 3, 2 * 2 + 2 * data.count(char(DF1_DLE))) << answer.toHex().constData();
    answerWith({answer});
    EXPECT_EQ(readN7(5).toHex(), data.toHex()) << error();
    EXPECT_EQ(answersSent(), QList<QByteArray>({DF1_DLE_ACK}));
}

TEST_F(Df1Exchange, TheLargestBlockWithEveryByteDoubledIsRead)
{
    const QByteArray data(DF1_LARGEST_BLOCK, char(DF1_DLE));
    const QByteArray answer = DF1_DLE_ACK + reply(1, data);
    // In order: ACK, DLE STX, header, the doubled data, then DLE ETX with the CRC.
    ASSERT_EQ(answer.size(), 2 + 2 + 6 + 2 * DF1_LARGEST_BLOCK + 4);
    answerWith({answer});
    EXPECT_EQ(readN7(DF1_LARGEST_BLOCK), data) << error();
    // 10 + 472 + 4 = 486 bytes, exactly the answer above. A smaller buffer could not hold the
    // largest block when all its bytes are doubled.
    EXPECT_EQ(Df1Driver::receiveBufferSize, 10 + 2 * 236 + 4);
}

TEST_F(Df1Exchange, AControllerAskingForOurAnswerGetsAnAckAndIsWaitedFor)
{
    // The driver's ACK to the ENQ is what releases the second answer; the other ACK in `sent`
    // confirms the reply.
    answerWith({DF1_DLE_ENQ, DF1_DLE_ACK + reply(1, hex("0102"))});
    EXPECT_EQ(readN7(2).toHex(), QByteArray("0102")) << error();
    EXPECT_EQ(answersSent(), QList<QByteArray>({DF1_DLE_ACK, DF1_DLE_ACK}));

    // The same in place of the reply's DLE STX.
    channel.sent.clear();
    // This is the second read of the test, hence transaction number 2. Clearing `sent` first keeps
    // answersSent() skipping just this read's request.
    answerWith({DF1_DLE_ACK + DF1_DLE_ENQ, reply(2, hex("0304"))});
    EXPECT_EQ(readN7(2).toHex(), QByteArray("0304")) << error();
    EXPECT_EQ(answersSent(), QList<QByteArray>({DF1_DLE_ACK, DF1_DLE_ACK}));
}

TEST_F(Df1Exchange, FailuresAndTheirTexts)
{
    // Laid out as DLE STX (bytes 0-1), header (2-7), data (8-9), DLE ETX and CRC (10-13). The cuts
    // in the table rely on this: left(6) ends inside the header, and left(8) ends right before the
    // data, where a lone DLE is slipped in.
    const QByteArray good = reply(1, hex("0102"));
    const struct
    {
        const char *name;
        QList<QByteArray> answers;
        const char *error;
        // Whether a DLE ACK follows the request; the rows use only 0 and 1. Silence, a cut reply
        // or a bad CRC gets none, while a reply refused for its header or status is still
        // acknowledged. In the rows with ENQ the one ACK is the answer to that ENQ.
        int acks;
    } cases[] = {
        {"silence", {}, "PLC no response", 0},
        {"one byte", {hex("10")}, "packet loss", 0},
        {"NAK", {DF1_DLE_NAK}, "read N7:0:request CRC error", 0},
        {"ENQ, then NAK", {DF1_DLE_ENQ, DF1_DLE_NAK}, "read N7:0:request CRC error", 1},
        {"ENQ, then silence", {DF1_DLE_ENQ}, "PLC no ack", 1},
        {"ENQ, then ACK only at the third read", {DF1_DLE_ENQ, hex("0000") + hex("0000") + DF1_DLE_ACK}, "PLC no ack", 1},
        {"garbage for the ACK", {hex("1002")}, "invalid PLC response", 1},
        {"no reply after the ACK", {DF1_DLE_ACK}, "PLC no response", 0},
        {"one byte after the ACK", {DF1_DLE_ACK + hex("10")}, "packet loss", 0},
        {"garbage for the DLE STX", {DF1_DLE_ACK + hex("0203")}, "invalid response from PLC3", 1},
        {"ENQ for the DLE STX, then silence", {DF1_DLE_ACK + DF1_DLE_ENQ}, "PLC no ack", 1},
        {"a cut header", {DF1_DLE_ACK + good.left(6)}, "packet loss", 0},
        {"a header with a lone DLE", {DF1_DLE_ACK + good.left(2) + hex("10") + good.mid(2)},
         "invalid response from PLC1", 1},
        {"another station", {DF1_DLE_ACK + frameOf(hex("00024f00010001 02"))}, "invalid response from PLC", 1},
        {"to another node", {DF1_DLE_ACK + frameOf(hex("05014f0001000102"))}, "invalid response from PLC", 1},
        {"another command", {DF1_DLE_ACK + frameOf(hex("00014e0001000102"))}, "invalid response from PLC", 1},
        {"a wrong TNS", {DF1_DLE_ACK + reply(2, hex("0102"))}, "invalid response from PLC", 1},
        {"a bad CRC", {DF1_DLE_ACK + good.left(good.size() - 2) + char(~good.at(good.size() - 2)) + good.right(1)},
         "read N7:0:response CRC error", 0},
        {"a cut reply", {DF1_DLE_ACK + good.left(good.size() - 1)}, "packet loss", 0},
        {"fewer data than asked", {DF1_DLE_ACK + reply(1, hex("01"))}, "packet loss", 0},
        {"more data than asked", {DF1_DLE_ACK + reply(1, hex("01020304"))}, "invalid response from PLC", 0},
        {"a lone DLE in the data", {DF1_DLE_ACK + good.left(8) + hex("10") + good.mid(8)},
         "read N7:0:response CRC error", 0},
        {"STS 0xF0 with EXT STS", {DF1_DLE_ACK + reply(1, hex("06"), 0xF0)},
         "invalid address:N7:0 (code F0H EXT STS 06H)", 1},
        {"STS 0xF0 with a doubled EXT STS", {DF1_DLE_ACK + reply(1, hex("10"), 0xF0)},
         "invalid address:N7:0 (code F0H EXT STS 10H)", 1},
        {"STS 0x10", {DF1_DLE_ACK + reply(1, QByteArray(), 0x10)}, "invalid address:N7:0 (code 10H)", 1},
        {"STS 0xF0 with a bad CRC", {DF1_DLE_ACK + reply(1, hex("06"), 0xF0).left(11) + hex("0000")},
         "read N7:0:response CRC error", 0},
        {"STS 0x10, cut", {DF1_DLE_ACK + reply(1, QByteArray(), 0x10).left(10)}, "packet loss", 0},
    };
    // A new channel and probe per row make each exchange start at transaction number 1, the number
    // the scripted replies carry, and keep an earlier error from passing for this row's.
    for (const auto &c : cases) {
        ScriptedChannel fresh;
        Df1Probe probe;
        // A copy, because takeFirst() empties the list and the table is const. The lambda refers
        // to it, so it has to live until the exchange is over.
        QList<QByteArray> answers = c.answers;
        fresh.setResponder([&answers](const QByteArray &) {
            return answers.isEmpty() ? QByteArray() : answers.takeFirst();
        });
        // Asks for two bytes; the rows with fewer and more data than asked are measured against
        // this.
        const QByteArray read = probe.exchangeRead(&fresh, DF1PackReadBytesCmd("N7", 1, 0, probe.getNextTNS(), 0, 2),
                                                   QStringLiteral("N7:0"), 2);
        EXPECT_TRUE(read.isEmpty()) << c.name;
        EXPECT_TRUE(probe.hasError()) << c.name;
        EXPECT_EQ(probe.getLastError().toStdString(), c.error) << c.name;
        EXPECT_EQ(fresh.sent.mid(1), QList<QByteArray>(c.acks > 0 ? QList<QByteArray>({DF1_DLE_ACK}) : QList<QByteArray>()))
            << c.name;
    }
}

// The controller's status, whatever it says, is its answer to this command
// alone; only the local link errors (the command never reached it) are
// failures of the station. The text carries the status.
TEST_F(Df1Exchange, EveryStatusButALocalLinkErrorIsTheControllersAnswer)
{
    using Kind = DriverInterface::ErrorKind;
    const struct
    {
        const char *name;
        int sts;
        // Sent in the place of reply data. Empty means that the status byte comes alone, and the
        // text then has no EXT STS part.
        QByteArray ext;
        Kind kind;
    } cases[] = {
        {"EXT STS 06, no such file", 0xF0, hex("06"), Kind::AddressRefused},
        {"EXT STS 0A, past the file's end", 0xF0, hex("0A"), Kind::AddressRefused},
        {"EXT STS 11, illegal data type", 0xF0, hex("11"), Kind::AddressRefused},
        {"EXT STS 14, failure for an unknown reason", 0xF0, hex("14"), Kind::AddressRefused},
        {"STS 50, addressing problem", 0x50, QByteArray(), Kind::AddressRefused},
        {"STS 10, illegal command", 0x10, QByteArray(), Kind::AddressRefused},
        {"STS 70, program mode", 0x70, QByteArray(), Kind::AddressRefused},
        {"STS 07, station offline", 0x07, QByteArray(), Kind::DeviceFailure},
        {"STS 02, no ACK from the remote node", 0x02, QByteArray(), Kind::DeviceFailure},
    };
    for (const auto &c : cases) {
        // The fixture's channel is reused with a new script for each row, while the new probe
        // brings the transaction number back to 1.
        answerWith({DF1_DLE_ACK + reply(1, c.ext, uchar(c.sts))});
        Df1Probe probe;
        EXPECT_TRUE(probe.exchangeRead(&channel, DF1PackReadBytesCmd("N7", 1, 0, probe.getNextTNS(), 0, 2),
                                       QStringLiteral("N7:0"), 2)
                        .isEmpty())
            << c.name;
        // Two upper-case hex digits each: 0xF0 with 06 gives "F0H EXT STS 06H", and 0x07 alone
        // gives "07H".
        const QString code = c.ext.isEmpty() ? QString::asprintf("%02XH", c.sts)
                                             : QString::asprintf("%02XH EXT STS %02XH", c.sts, uchar(c.ext.at(0)));
        EXPECT_EQ(probe.getLastError(), QStringLiteral("invalid address:N7:0 (code %1)").arg(code)) << c.name;
        // The text starts with "invalid address" for both kinds, so only the kind separates a
        // refused address from a failed station.
        EXPECT_EQ(probe.lastErrorKind(), c.kind) << c.name;
    }
}

TEST_F(Df1Exchange, AWriteTakesAReplyWithoutData)
{
    answerWith({DF1_DLE_ACK + reply(1, QByteArray())});
    EXPECT_TRUE(writeN7(hex("3412"))) << error();
    EXPECT_EQ(answersSent(), QList<QByteArray>({DF1_DLE_ACK}));

    // Even a single byte of data makes the reply to a write invalid.
    answerWith({DF1_DLE_ACK + reply(2, hex("00"))});
    EXPECT_FALSE(writeN7(hex("3412")));
    EXPECT_EQ(error(), "invalid response from PLC");

    const QByteArray good = reply(3, QByteArray());
    // Cuts off both CRC bytes, so the frame ends at DLE ETX.
    answerWith({DF1_DLE_ACK + good.left(good.size() - 2)});
    EXPECT_FALSE(writeN7(hex("3412")));
    EXPECT_EQ(error(), "packet loss");

    const QByteArray fourth = reply(4, QByteArray());
    // One flipped bit in the last CRC byte: the length is right, and only the checksum can give it
    // away.
    answerWith({DF1_DLE_ACK + fourth.left(fourth.size() - 1) + char(fourth.back() ^ 1)});
    EXPECT_FALSE(writeN7(hex("3412")));
    // Both CRC texts begin with "read".
    EXPECT_EQ(error(), "read N7:0:response CRC error");
}

TEST_F(Df1Exchange, SizesThatNoRequestCarriesSendNothing)
{
    // An answer stands ready, so the refusals below cannot be mistaken for a silent controller.
    answerWith({DF1_DLE_ACK + reply(1, QByteArray(255, '\0'))});
    EXPECT_TRUE(readN7(256).isEmpty());
    EXPECT_EQ(error(), "invalid data size:N7:0");
    // This size would still fit one byte, unlike 256, so the block limit itself is what refuses
    // it.
    EXPECT_TRUE(readN7(DF1_LARGEST_BLOCK + 1).isEmpty());
    EXPECT_EQ(error(), "invalid data size:N7:0");
    EXPECT_FALSE(writeN7(QByteArray(256, '\1')));
    EXPECT_EQ(error(), "invalid data size:N7:0");
    // Checked once at the end for the two reads and the write together.
    EXPECT_TRUE(channel.sent.isEmpty());
}
