// The command writer: the format each prefix is printed with, PCTC sent
// as CTC, one channel write per command, and what it refuses to send.
#include "kvaddress.h"
#include "kvcommandwriter.h"
#include "scriptedchannel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pairs the writer's verdict with the lines the channel recorded, so a test can check that they
// agree.
struct Sent
{
    KvCommandWriter::Outcome outcome;
    QList<QByteArray> lines;
};

// What the writer sent for `address` through `send`.
Sent sendFor(KvCommandWriter &writer, const char *address,
             const std::function<KvCommandWriter::Outcome(KvCommandWriter &, AbstractDeviceInterface *,
                                                          const QByteArray &, quint32)> &send)
{
    // Must start empty, because the parser appends to it.
    QByteArray prefix;
    quint32 no = 0;
    EXPECT_TRUE(kvParseAddress(QLatin1String(address), prefix, no)) << address;
    // A new channel for each call keeps lines of earlier commands out of the result.
    ScriptedChannel channel;
    const KvCommandWriter::Outcome outcome = send(writer, &channel, prefix, no);
    return {outcome, channel.sent};
}

// A channel that takes only part of what it is given.
class ShortWriteChannel : public ScriptedChannel
{
public:
    // The base class has already recorded the full line when the count is reduced by one, so the
    // test still sees what the writer tried to send.
    int write(char *buf, int len) override { return ScriptedChannel::write(buf, len) - 1; }
};

} // namespace

TEST(KvCommandWriter, EachCommandTakesTheFormatOfItsPrefixAndTable)
{
    KvCommandWriter writer;
    using W = KvCommandWriter;
    // This helper and the ones below bind the count or data and return a callable with the
    // signature `sendFor` takes. The inner lambda captures by value because it outlives the
    // helper's parameter.
    const auto read = [](int count) {
        return [count](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) { return w.sendReadCmd(c, p, n, count); };
    };
    const auto readBits = [](int count) {
        return [count](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) { return w.sendReadBitsCmd(c, p, n, count); };
    };
    const auto writeDWords = [](const QByteArray &data) {
        return [data](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) { return w.sendWriteDWordsCmd(c, p, n, data); };
    };
    const auto writeWords = [](const QByteArray &data) {
        return [data](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) { return w.sendWriteWordsCmd(c, p, n, data); };
    };
    struct Case { const char *address; std::function<W::Outcome(W &, AbstractDeviceInterface *, const QByteArray &, quint32)> send; const char *line; };
    // Data bytes are little-endian: f4010000 is 500 and goes out as ten decimal digits, while the
    // words 2f01 and cdab go out as hexadecimal 012F and ABCD. CTC uses both tables: a read prints
    // the plain number (CTC1), a set or reset prints four digits (CTC0002).
    const Case cases[] = {
        {"R2", read(1), "RDS R00200.H 1\r\n"},
        {"R215", readBits(4), "RDS R00215 4\r\n"},
        {"R100", readBits(3), "RDS R00100 3\r\n"},
        {"B12", read(1), "RDS B0120.H 1\r\n"},
        {"VB1A", readBits(2), "RDS VB001A 2\r\n"},
        {"DM100", read(2), "RDS DM00100.H 2\r\n"},
        {"TC3", read(1), "RDS TC0003 1\r\n"},
        {"T5", read(2), "RDS T0005 2\r\n"},
        {"CTC1", read(1), "RDS CTC1 1\r\n"},
        {"PCTC2", read(1), "RDS CTC2 1\r\n"},
        {"PCTC2", writeDWords(QByteArray::fromHex("f4010000")), "WRS CTC2 1 0000000500\r\n"},
        {"DM100", writeWords(QByteArray::fromHex("2f01cdab")), "WRS DM00100.H 2 012F ABCD\r\n"},
        {"W3FF", writeWords(QByteArray::fromHex("3412")), "WRS W03FF.H 1 1234\r\n"},
        {"R100", [](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) {
             // Bits are taken from the lowest upwards: 05 with a count of 3 is sent as 1 0 1.
             return w.sendWriteBitsCmd(c, p, n, QByteArray::fromHex("05"), 3); }, "WRS R00100 3 1 0 1\r\n"},
        {"T5", [](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) { return w.sendSetResetCmd(c, p, n, true); },
         "ST T0005\r\n"},
        {"CTC2", [](W &w, AbstractDeviceInterface *c, const QByteArray &p, quint32 n) { return w.sendSetResetCmd(c, p, n, false); },
         "RS CTC0002\r\n"},
    };
    for (const Case &c : cases) {
        const Sent sent = sendFor(writer, c.address, c.send);
        EXPECT_EQ(sent.outcome, KvCommandWriter::Sent) << c.address;
        // Comparing the whole list also proves that the command went out in a single channel
        // write.
        EXPECT_EQ(sent.lines, QList<QByteArray>{QByteArray(c.line)}) << c.address;
    }
}

// UnknownDevice covers a prefix missing from the table that the command uses: DM has a data format
// but no bit format, so a bit read of it is refused. TooLong also stands for a count of zero,
// empty data, and more bits than the data holds, such as 9 bits from one byte.
TEST(KvCommandWriter, APrefixWithoutAFormatOrACommandTooLongSendsNothing)
{
    KvCommandWriter kv8000{KV8kDeviceNoDataFormatMapFactory()};
    KvCommandWriter kv5000;
    ScriptedChannel channel;
    EXPECT_EQ(kv8000.sendReadCmd(&channel, "CTC", 1, 1), KvCommandWriter::UnknownDevice);
    EXPECT_EQ(kv8000.sendReadCmd(&channel, "PCTC", 1, 1), KvCommandWriter::UnknownDevice);
    EXPECT_EQ(kv8000.sendSetResetCmd(&channel, "CTC", 1, true), KvCommandWriter::UnknownDevice);
    EXPECT_EQ(kv5000.sendReadBitsCmd(&channel, "DM", 100, 1), KvCommandWriter::UnknownDevice);
    EXPECT_EQ(kv5000.sendWriteDWordsCmd(&channel, "X", 1, QByteArray(4, '\0')), KvCommandWriter::UnknownDevice);
    // With 816 words the line would be 4099 bytes: 17 up to the count, 5 for each word (a space
    // and four digits) and 2 for the line end.
    EXPECT_EQ(kv5000.sendWriteWordsCmd(&channel, "DM", 0, QByteArray(2 * 816, '\0')), KvCommandWriter::TooLong);
    EXPECT_EQ(kv5000.sendWriteWordsCmd(&channel, "DM", 0, QByteArray()), KvCommandWriter::TooLong);
    EXPECT_EQ(kv5000.sendWriteBitsCmd(&channel, "R", 0, QByteArray(1, '\x01'), 9), KvCommandWriter::TooLong);
    EXPECT_EQ(kv5000.sendReadCmd(&channel, "DM", 0, 0), KvCommandWriter::TooLong);
    // All the refusals above share this channel, so one check shows that none of them wrote even
    // part of a command.
    EXPECT_TRUE(channel.sent.isEmpty());
    EXPECT_EQ(kv5000.sendWriteWordsCmd(&channel, "DM", 0, QByteArray(2 * 815, '\0')), KvCommandWriter::Sent);
    ASSERT_EQ(channel.sent.size(), 1);
    // 17 + 815 × 5 + 2 = 4094, the longest word write to DM that is accepted.
    EXPECT_EQ(channel.sent.first().size(), 4094);
}

TEST(KvCommandWriter, AChannelThatTakesLessThanTheCommandIsNotSent)
{
    KvCommandWriter writer;
    ShortWriteChannel channel;
    EXPECT_EQ(writer.sendReadCmd(&channel, "DM", 0, 1), KvCommandWriter::NotSent);
    // One recorded line means the writer reports the short write and does not send the command
    // again.
    EXPECT_EQ(channel.sent.size(), 1);
}
