// Host-link replies: collected up to their LF in any chunks, told apart
// by form, and parsed into the bytes a driver returns.
#include "kvtestchannel.h"
#include "kvreplyreader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A reader holding `reply`, received from a channel in one piece.
std::unique_ptr<KvReplyReader> holding(const QByteArray &reply)
{
    auto reader = std::make_unique<KvReplyReader>();
    // The channel ends with this function, so the reader has to keep the bytes itself for the
    // parsers called later.
    KvTestChannel channel;
    channel.setChunks({reply});
    reader->clearReply();
    // The result is left unchecked because the empty reply in the table of forms does not
    // complete.
    reader->receiveReply(&channel);
    return reader;
}

} // namespace

TEST(KvReplyReader, AReplyIsCompleteWhenItsLastByteIsLf)
{
    // receives counts the chunks taken, which shows where reading stopped: in the third case "E1"
    // is left in the channel for the next call.
    struct Case { QList<QByteArray> chunks; bool complete; int receives; const char *held; };
    const Case cases[] = {
        {{"O", "K\r", "\n"}, true, 3, "OK\r\n"},
        {{"OK\r\n"}, true, 1, "OK\r\n"},
        {{"0001 ", "00ff\r\n", "E1\r\n"}, true, 2, "0001 00ff\r\n"},
        // Only the last byte counts: an LF inside a chunk does not end the reply.
        {{"E1\r\nOK", "\r\n"}, true, 2, "E1\r\nOK\r\n"},
        {{"OK\r"}, false, 1, "OK\r"},
        {{}, false, 0, ""},
    };
    for (const Case &c : cases) {
        KvTestChannel channel;
        channel.setChunks(c.chunks);
        KvReplyReader reader;
        EXPECT_EQ(reader.receiveReply(&channel), c.complete) << c.held;
        EXPECT_EQ(channel.receives, c.receives) << c.held;
        EXPECT_EQ(reader.replyText(), QLatin1String(c.held));
        EXPECT_EQ(reader.replyLength(), int(qstrlen(c.held)));
    }
}

TEST(KvReplyReader, FourKilobytesWithoutLfFailAndNothingBeyondIsTaken)
{
    KvTestChannel channel;
    // The first chunk leaves 4096 - 3000 = 1096 bytes of room, which the second fills; its other
    // 904 are not taken.
    channel.setChunks({QByteArray(3000, '1'), QByteArray(2000, '2')});
    KvReplyReader reader;
    EXPECT_FALSE(reader.receiveReply(&channel));
    EXPECT_EQ(reader.replyLength(), 4096);
    EXPECT_TRUE(reader.replyText().endsWith(QString(1096, QLatin1Char('2'))));

    // Cleared, the reader takes the next reply from the start.
    reader.clearReply();
    // The new script replaces the 904 bytes left over, otherwise this reply would begin with a row
    // of 2s.
    channel.setChunks({"OK\r\n"});
    EXPECT_TRUE(reader.receiveReply(&channel));
    EXPECT_EQ(reader.replyText(), QStringLiteral("OK\r\n"));
}

// The forms overlap: "1 0 1" is both bits and decimals, "0120 0001" both hexadecimal words and
// decimals. A reply alone does not settle what it is, so the caller has to test for the form its
// request calls for.
TEST(KvReplyReader, EachFormIsRecognisedByTheWholeReply)
{
    struct Case { const char *reply; bool ok, error, bits, hex, decimal, triples; };
    // OK needs only to begin the reply, while an error is held to its very end: "OK\r\n0\r\n"
    // passes and "E1\r\n\n" does not. E12 counts as an error reply here, though the KV-L20V driver
    // reports it as an invalid response.
    const Case cases[] = {
        {"OK\r\n", true, false, false, false, false, false},
        {"OK\r\n0\r\n", true, false, false, false, false, false},
        {"E1\r\n", false, true, false, false, false, false},
        {"E12\r\n", false, true, false, false, false, false},
        {"E\r\n", false, false, false, false, false, false},
        {"E1\r\n\n", false, false, false, false, false, false},
        {"e1\r\n", false, false, false, false, false, false},
        {"1 0 1\r\n", false, false, true, false, true, false},
        {"1 0 2\r\n", false, false, false, false, true, false},
        {"1  0\r\n", false, false, false, false, false, false},
        {"012f abcd\r\n", false, false, false, true, false, false},
        {"012F ABCD\r\n", false, false, false, true, false, false},
        {"0120 0001\r\n", false, false, false, true, true, false},
        {"012G\r\n", false, false, false, false, false, false},
        {"012F\n", false, false, false, false, false, false},
        {"0000000042\r\n", false, false, false, false, true, false},
        {"1,0000000005,0000000010 0,0000000000,0000000010\r\n", false, false, false, false, false, true},
        {"1,0000000005\r\n", false, false, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        const auto reader = holding(c.reply);
        EXPECT_EQ(reader->isOkReply(), c.ok) << c.reply;
        EXPECT_EQ(reader->isErrorReply(), c.error) << c.reply;
        EXPECT_EQ(reader->isBitsReply(), c.bits) << c.reply;
        // Four of the forms can also be asked for by value, and both ways have to agree.
        EXPECT_EQ(reader->isReplyOfForm(KvReplyForm::Bits), c.bits) << c.reply;
        EXPECT_EQ(reader->isHexWordsReply(), c.hex) << c.reply;
        EXPECT_EQ(reader->isReplyOfForm(KvReplyForm::HexWords), c.hex) << c.reply;
        EXPECT_EQ(reader->isDecimalReply(), c.decimal) << c.reply;
        EXPECT_EQ(reader->isReplyOfForm(KvReplyForm::Decimals), c.decimal) << c.reply;
        EXPECT_EQ(reader->isTimerCounterReply(), c.triples) << c.reply;
        EXPECT_EQ(reader->isReplyOfForm(KvReplyForm::TimerCounter), c.triples) << c.reply;
    }
}

TEST(KvReplyReader, HexadecimalWordsInEitherCaseGiveTheWordsLowByteFirst)
{
    for (const char *reply : {"012f abcd\r\n", "012F ABCD\r\n"}) {
        // The array's size sets how many words are wanted: four bytes hold two.
        QByteArray words(4, '\0');
        EXPECT_EQ(holding(reply)->parseHexWords(words), 2) << reply;
        EXPECT_EQ(words.toHex(), QByteArray("2f01cdab")) << reply;
    }
    // Fewer items than words leave the rest untouched and say so; more are ignored.
    QByteArray three(6, '\0');
    EXPECT_EQ(holding("0001 00ff\r\n")->parseHexWords(three), 2);
    EXPECT_EQ(three.toHex(), QByteArray("0100ff000000"));
    QByteArray one(2, '\0');
    EXPECT_EQ(holding("0001 00ff\r\n")->parseHexWords(one), 1);
    EXPECT_EQ(one.toHex(), QByteArray("0100"));
    // One byte has no room for a whole word, so nothing is stored.
    QByteArray none(1, '\0');
    EXPECT_EQ(holding("0001\r\n")->parseHexWords(none), 0);
}

TEST(KvReplyReader, DecimalsAreThirtyTwoBitValuesAndLargerOnesStopAtTheLargest)
{
    QByteArray values(12, '\0');
    // 99999999999 does not fit 32 bits and gives ffffffff instead of its low bits, so a result at
    // the limit may stand for a larger number.
    EXPECT_EQ(holding("0000000042 4294967295 99999999999\r\n")->parseDecimalDWords(values), 3);
    EXPECT_EQ(values.toHex(), QByteArray("2a000000ffffffffffffffff"));
    QByteArray one(4, '\0');
    EXPECT_EQ(holding("65536\r\n")->parseDecimalDWords(one), 1);
    EXPECT_EQ(one.toHex(), QByteArray("00000100"));
}

// Parsing does not use the reply up, so one reply gives its three fields in turn. Two contacts fit
// in one byte, while current and set values take four bytes an entry.
TEST(KvReplyReader, TimerAndCounterTriplesGiveContactsCurrentAndSetValues)
{
    const auto reader = holding("1,0000000005,0000000010 0,0000000000,0000000010\r\n");
    QByteArray contacts(1, '\0');
    EXPECT_EQ(reader->parseContactBits(contacts, 2), 2);
    EXPECT_EQ(contacts.toHex(), QByteArray("01"));
    QByteArray current(8, '\0');
    EXPECT_EQ(reader->parseCurrentValues(current), 2);
    EXPECT_EQ(current.toHex(), QByteArray("0500000000000000"));
    QByteArray set(8, '\0');
    EXPECT_EQ(reader->parseSetValues(set), 2);
    EXPECT_EQ(set.toHex(), QByteArray("0a0000000a000000"));

    // Asked for more entries than came: only those that came are taken.
    QByteArray three(12, '\0');
    EXPECT_EQ(reader->parseSetValues(three), 2);
    QByteArray threeContacts(1, '\0');
    EXPECT_EQ(reader->parseContactBits(threeContacts, 3), 2);
}

TEST(KvReplyReader, BitsArePackedLeastSignificantFirstAndOnlyOnesSet)
{
    // Starting from ones shows which bits are written. The first eight items turn ff into 1 + 4 +
    // 8 = 0d, so zeros are stored as well. The ninth is bit 0 of the second byte, whose other
    // seven bits keep their ones.
    QByteArray bits(2, '\xff');
    EXPECT_EQ(holding("1 0 1 1 0 0 0 0 1\r\n")->parseBits(bits, 9), 9);
    EXPECT_EQ(bits.toHex(), QByteArray("0dff"));
    QByteArray fewer(1, '\0');
    EXPECT_EQ(holding("1 1 1\r\n")->parseBits(fewer, 2), 2);
    EXPECT_EQ(fewer.toHex(), QByteArray("03"));
    // Never more bits than the array holds.
    QByteArray small(1, '\0');
    EXPECT_EQ(holding("1 1 1 1 1 1 1 1 1 1\r\n")->parseBits(small, 10), 8);
    QByteArray none(1, '\0');
    EXPECT_EQ(holding("\r\n")->parseBits(none, 1), 0);
    EXPECT_EQ(holding("1\r\n")->parseBits(none, 0), 0);
}

TEST(KvReplyReader, ParsingStopsAtTheEndOfAShortOrCutReply)
{
    // Entries shorter than their fixed layout: nothing is read past the reply.
    const auto cut = holding("1,00\n");
    // Far more than the reply can fill: 400 bytes ask for 100 values, so the count returned shows
    // that parsing ended with the reply.
    QByteArray values(400, '\0');
    EXPECT_EQ(cut->parseSetValues(values), 0);
    // The cut current value "00" still counts as an entry, while the set value, whose place lies
    // beyond the end, does not. A count alone does not prove that an item had all its digits; the
    // tests of form do that.
    EXPECT_EQ(cut->parseCurrentValues(values), 1);
    QByteArray contacts(20, '\0');
    EXPECT_EQ(cut->parseContactBits(contacts, 160), 1);
    QByteArray words(400, '\0');
    EXPECT_EQ(holding("0\n")->parseHexWords(words), 1);
}

TEST(KvReplyReader, AReplyOfKnownLengthIsTakenAsThatManyBytesWithinTheCapacity)
{
    KvTestChannel channel;
    // Chunks and requested lengths do not line up: 4 bytes take "01" and the "00" that starts the
    // second chunk, and the next 9 take its remaining "0 000" and "02\r\n". The second call
    // appends to the first.
    channel.setChunks({"01", "000 000", "02\r\nE1"});
    KvReplyReader reader(16);
    EXPECT_EQ(reader.capacity(), 16);
    EXPECT_TRUE(reader.receiveExactly(&channel, 4));
    EXPECT_TRUE(reader.receiveExactly(&channel, 9));
    EXPECT_EQ(reader.replyText(), QStringLiteral("01000 00002\r\n"));
    QByteArray words(4, '\0');
    EXPECT_EQ(reader.parseDecimalWords(words), 2);
    EXPECT_EQ(words.toHex(), QByteArray("e8030200"));
    // What would pass the capacity is not asked for; what comes short fails.
    EXPECT_FALSE(reader.receiveExactly(&channel, 4));
    // 13 + 4 would pass 16, so nothing was taken. 13 + 3 fits, but only "E1" comes, and those two
    // bytes stay in the reply although the call fails.
    EXPECT_EQ(reader.replyLength(), 13);
    EXPECT_FALSE(reader.receiveExactly(&channel, 3));
    EXPECT_EQ(reader.replyText(), QStringLiteral("01000 00002\r\nE1"));

    // Up to LF, too, no more than the capacity is taken.
    KvReplyReader small(8);
    // Eight bytes end at the x. The LF in seventh place does not complete the reply, since it is
    // not the last byte received.
    channel.setChunks({"CC 01\r\nxyz"});
    EXPECT_FALSE(small.receiveReply(&channel));
    EXPECT_EQ(small.replyText(), QStringLiteral("CC 01\r\nx"));
}

// 99999 stops at 65535, ffff, and is not cut to its low 16 bits, which would give 9f86.
TEST(KvReplyReader, FiveDigitWordsKeepSixteenBits)
{
    QByteArray words(4, '\0');
    EXPECT_EQ(holding("65535 99999\r\n")->parseDecimalWords(words), 2);
    EXPECT_EQ(words.toHex(), QByteArray("ffffffff"));
}
