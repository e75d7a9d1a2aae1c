// The AS511 build of the S7 library: frames, the transaction steps, the
// connect sequence, the data-block look-up and its cache, the S5 byte
// services, KG values and the error texts, against the S5 of s5testing.h.
#include "daves5.h"
#include "s5testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Copies the bytes, so the result stays valid when the buffer is reused or freed.
QByteArray bytesOf(const uc *data, int length)
{
    return QByteArray(reinterpret_cast<const char *>(data), length);
}

class As511Test : public ::testing::Test
{
protected:
    // Leaves the connection unopened, so that each test decides when the first transaction runs.
    // Block 10 starts at word 0x0F00 and holds 10 words, 20 bytes.
    As511Test()
    {
        s5.blocks.insert(10, {0x0F00, 10});
        di = daveNewInterface(&s5.channel, "IF1", 0, daveProtoAS511, 2);
        dc = daveNewConnection(di, 2, 0, 2);
    }
    ~As511Test() override
    {
        // Disconnecting comes first because it lets go of what the connection holds, such as
        // `areaStarts`; free() on the connection alone would leave that behind. `s5` is still
        // alive here, since members go after the destructor's body.
        daveDisconnectPLC(dc);
        free(dc);
        free(di);
    }

    // ASSERT_EQ returns from the function it stands in, so it needs a void helper and can't be
    // used in the constructor. A failure here ends the helper but not the test that called it.
    void connect() { ASSERT_EQ(daveConnectPLC(dc), 0); }

    ScriptedS5 s5;
    _daveInterface *di = nullptr;
    _daveConnection *dc = nullptr;
};

// The bytes 10 05 go out as 10 10 05 10 04: the data DLE is doubled, the one of the trailer is
// not. Empty data still makes a frame, the bare trailer.
TEST(As511Frames, PanelFramesDoubleDleAndEndWithDleEot)
{
    const struct
    {
        const char *data;
        const char *frame;
    } cases[] = {
        {"1005", "1010051004"},
        {"0F04ABCD", "0F04ABCD1004"},
        {"", "1004"},
        {"1010", "101010101004"},
    };
    for (const auto &c : cases) {
        ScriptedChannel channel;
        _daveInterface *di = daveNewInterface(&channel, "IF1", 0, daveProtoAS511, 2);
        const QByteArray data = hex(c.data);
        EXPECT_EQ(_daveSendWithDLEDup(di, reinterpret_cast<const uc *>(data.constData()), data.size()), 0);
        // The whole frame has to leave in a single write, as the scripted S5 takes one write for
        // one step.
        ASSERT_EQ(channel.sent.size(), 1) << c.data;
        EXPECT_EQ(channel.sent.first().toHex(), hex(c.frame).toHex()) << c.data;
        free(di);
    }
}

// The limit applies to the frame after doubling and with its two trailer bytes, not to the data
// handed in.
TEST(As511Frames, AFrameThatWouldPassTheBufferIsRefusedUnsent)
{
    ScriptedChannel channel;
    _daveInterface *di = daveNewInterface(&channel, "IF1", 0, daveProtoAS511, 2);
    // No byte here needs doubling, so the data and the 2 trailer bytes fill the buffer exactly.
    const QByteArray fits(daveS5MaxBytes - 2, '\x55');
    EXPECT_EQ(_daveSendWithDLEDup(di, reinterpret_cast<const uc *>(fits.constData()), fits.size()), 0);
    EXPECT_EQ(channel.sent.value(0).size(), daveS5MaxBytes);
    // Half the buffer less one, doubled, is two bytes short of the limit, and the trailer takes
    // those two.
    const QByteArray doubledFits(daveS5MaxBytes / 2 - 1, '\x10');
    EXPECT_EQ(_daveSendWithDLEDup(di, reinterpret_cast<const uc *>(doubledFits.constData()), doubledFits.size()), 0);
    EXPECT_EQ(channel.sent.value(1).size(), daveS5MaxBytes);
    // One DLE more: the doubled data alone fills the buffer and the trailer no longer fits.
    const QByteArray doubled(daveS5MaxBytes / 2, '\x10');
    EXPECT_EQ(_daveSendWithDLEDup(di, reinterpret_cast<const uc *>(doubled.constData()), doubled.size()), -1);
    // Still the two frames from before, so the refused one wasn't sent even in part.
    EXPECT_EQ(channel.sent.size(), 2);
    free(di);
}

// Pairs are merged in place and the closing DLE ETX is kept: 00 10 10 05 10 03 becomes 00 10 05 10
// 03. A DLE followed by neither a second DLE nor the closing ETX makes the frame invalid.
TEST(As511Frames, ReceivedFramesLoseTheirDlePairs)
{
    const struct
    {
        const char *frame;
        int result;
        const char *answer;
    } cases[] = {
        {"0010100510 03", 0, "00100510 03"},
        {"00100510 03", -1, ""},
        {"00 1010 1003", 0, "00 10 1003"},
        {"0010 1003", -1, ""}, // the 0x10 would pair with the closing DLE
        {"1003", 0, "1003"},
    };
    for (const auto &c : cases) {
        // A zeroed connection is enough, as the function works on the receive buffer alone and
        // needs no interface.
        auto *dc = static_cast<_daveConnection *>(calloc(1, sizeof(_daveConnection)));
        const QByteArray frame = hex(c.frame);
        memcpy(dc->msgIn, frame.constData(), size_t(frame.size()));
        EXPECT_EQ(_daveDLEDeDup(dc, dc->msgIn, frame.size()), c.result) << c.frame;
        if (c.result == 0) {
            // `answLen` counts the two trailer bytes as well, so the expected text ends in 10 03.
            EXPECT_EQ(bytesOf(dc->msgIn, dc->answLen).toHex(), hex(c.answer).toHex()) << c.frame;
        }
        free(dc);
    }
}

TEST_F(As511Test, ConnectLearnsTheAreaStarts)
{
    connect();
    EXPECT_EQ(s5.functions, QList<uchar>({0x18}));
    // The request for system parameters has no data, so its frame is the trailer alone. An absent
    // frame would compare equal too; the function list above proves that the transaction ran.
    EXPECT_EQ(s5.frames.value(0), QByteArray());
    EXPECT_EQ(s5.channel.sent.value(0), hex("02"));
    EXPECT_EQ(s5.channel.sent.value(1), hex("18"));
    ASSERT_NE(dc->areaStarts, nullptr);
    EXPECT_EQ(dc->areaStarts->inputs, 0x0080);
    EXPECT_EQ(dc->areaStarts->outputs, 0x0100);
    EXPECT_EQ(dc->areaStarts->flags, 0x0200);
    EXPECT_EQ(dc->areaStarts->timers, 0x0400);
    EXPECT_EQ(dc->areaStarts->counters, 0x0500);
    EXPECT_EQ(dc->areaStarts->systemData, 0x0600);
    EXPECT_EQ(dc->maxPDUlength, 240);
    // The fixture's destructor disconnects once more, so a second call on the same connection has
    // to be harmless.
    EXPECT_EQ(daveDisconnectPLC(dc), 0);
    EXPECT_EQ(dc->areaStarts, nullptr);
}

// Each step of the transaction fails with its own code, which tells where the exchange broke off.
// The lengths in the case names count the DLE ETX: 44 bytes of data make the 46 of the first case.
TEST(As511Connect, Failures)
{
    const struct
    {
        const char *name;
        std::function<void(ScriptedS5 &)> misbehave;
        int result;
    } cases[] = {
        {"46 system-parameter bytes", [](ScriptedS5 &s) { s.damage = [](QByteArray r) { return r.left(44); }; }, -2},
        {"opening answered 16 10 04", [](ScriptedS5 &s) { s.openAnswer = hex("161004"); }, -23},
        {"silence", [](ScriptedS5 &s) { s.silent = true; }, -21},
        {"no DLE ACK after the frame", [](ScriptedS5 &s) { s.frameAck = false; }, -11},
        {"a frame cut before its DLE ETX", [](ScriptedS5 &s) { s.rawReply = hex("000000"); }, -14},
        {"an undoubled DLE", [](ScriptedS5 &s) { s.rawReply = hex("0010051003"); }, -13},
    };
    for (const auto &c : cases) {
        // A new S5 for each case, because a broken transaction leaves the script in the middle of
        // its states.
        ScriptedS5 s5;
        c.misbehave(s5);
        _daveInterface *di = daveNewInterface(&s5.channel, "IF1", 0, daveProtoAS511, 2);
        _daveConnection *dc = daveNewConnection(di, 2, 0, 2);
        EXPECT_EQ(daveConnectPLC(dc), c.result) << c.name;
        // Disconnecting also follows a failed connect, so it has to cope with a connection that
        // was only partly set up.
        daveDisconnectPLC(dc);
        free(dc);
        free(di);
    }
}

// The first access to a block costs a look-up (0x1A) before the read (0x04); later ones take the
// start address from the connection's cache.
TEST_F(As511Test, DataBlockReadLooksTheBlockUpOnce)
{
    connect();
    s5.setWord(0x0F04, 0xD0D1);
    // This word has the bytes of a DLE ETX, so the read also shows that data like the trailer
    // doesn't end the frame early.
    s5.setWord(0x0F05, 0x1003);
    ASSERT_EQ(daveReadS5Bytes(dc, daveDB, 10, 4, 2), 0);
    EXPECT_EQ(s5.functions, QList<uchar>({0x18, 0x1A, 0x04}));
    // Block type 01 and number 0x0A, which is block 10.
    EXPECT_EQ(s5.frames.value(1).toHex(), QByteArray("010a"));
    // The first and last word address: start 0x0F00 plus 4, and one word further for a count of 2.
    // The count is in words, so the answer holds 4 bytes.
    EXPECT_EQ(s5.frames.value(2).toHex(), QByteArray("0f040f05"));
    EXPECT_EQ(daveGetAnswLen(dc), 4);
    uc data[4] = {};
    EXPECT_EQ(daveGetS5Bytes(dc, data, 4), 4);
    EXPECT_EQ(bytesOf(data, 4).toHex(), QByteArray("d0d11003"));

    ASSERT_EQ(daveReadS5Bytes(dc, daveDB, 10, 0, 2), 0);
    // Just one more 0x04 and no second 0x1A: the cached start was used.
    EXPECT_EQ(s5.functions, QList<uchar>({0x18, 0x1A, 0x04, 0x04}));
    EXPECT_EQ(s5.frames.value(3).toHex(), QByteArray("0f000f01"));
}

// A reply for two words has 5 header bytes, 4 data bytes and the trailer, 11 in all. Cut to 6 it
// arrives with 8, which is the count of 2 plus 6, and is refused for its length; the second case
// has the right length but a bad header.
TEST_F(As511Test, ReadAnswerChecks)
{
    connect();
    const struct
    {
        const char *name;
        std::function<QByteArray(QByteArray)> damage;
        int result;
    } cases[] = {
        {"count + 6 bytes", [](QByteArray r) { return r.left(6); }, -5},
        {"fourth header byte set", [](QByteArray r) { return r.replace(3, 1, "\x01"); }, -6},
    };
    for (const auto &c : cases) {
        // Set after connecting, since the reply to the connect's own request would be damaged as
        // well. The second case can reach -6 only if the first ran its transaction to the end.
        s5.damage = c.damage;
        EXPECT_EQ(daveReadS5Bytes(dc, daveInputs, 0, 5, 2), c.result) << c.name;
    }
}

// A failed look-up comes back from the read with 50 taken off its code: -3 becomes -53 and -2
// becomes -52. That keeps it apart from the read's own -5 and -6.
TEST_F(As511Test, BlockLookUpFailuresReachTheServiceLess50)
{
    connect();
    // Byte 5 should be 0x41, the type asked for plus 0x40.
    s5.damage = [](QByteArray r) { return r.replace(5, 1, "\x42"); };
    EXPECT_EQ(daveReadS5Bytes(dc, daveDB, 10, 4, 2), -53);
    // 12 bytes and the DLE ETX make 14 instead of 17. The look-up has to run again for this to
    // show, so the failed one before left nothing in the cache.
    s5.damage = [](QByteArray r) { return r.left(12); };
    EXPECT_EQ(daveReadS5Bytes(dc, daveDB, 10, 4, 2), -52) << "14 bytes";
    s5.damage = nullptr;
    EXPECT_EQ(daveReadS5Bytes(dc, daveDB, 11, 0, 2), -53) << "no such block";
}

TEST_F(As511Test, AreasReadFromTheirStarts)
{
    connect();
    const struct
    {
        uc area;
        int start;
    } cases[] = {
        {daveInputs, 0x0080}, {daveOutputs, 0x0100}, {daveFlags, 0x0200}, {daveTimer, 0x0400},
        {daveCounter, 0x0500}, {daveS5SystemData, 0x0600}, {daveS5RawMemory, 0},
    };
    for (const auto &c : cases) {
        // The value sits in the low byte of the word, where the byte getter below takes it from;
        // the high byte is 0.
        s5.setWord(c.start + 3, 0x00A5);
        ASSERT_EQ(daveReadS5Bytes(dc, c.area, 0, 3, 1), 0) << int(c.area);
        const int first = c.start + 3;
        // With a count of 1 the first and last address are the same: inputs at 0x0080 plus 3 give
        // 00 83 00 83.
        EXPECT_EQ(s5.frames.last(), QByteArray() + char(first >> 8) + char(first) + char(first >> 8) + char(first));
        uc value = 0;
        daveGetQFIBytes(dc, &value, 1);
        EXPECT_EQ(value, 0xA5) << int(c.area);
    }
    // These three are turned down for their arguments: an unknown area, a count over the limit,
    // and a range whose last word would lie at 0x10000.
    EXPECT_EQ(daveReadS5Bytes(dc, 0x99, 0, 0, 1), -1);
    EXPECT_EQ(daveReadS5Bytes(dc, daveInputs, 0, 0, daveS5MaxBytes + 1), -1);
    EXPECT_EQ(daveReadS5Bytes(dc, daveS5RawMemory, 0, 0xFFFF, 2), -1) << "past the 16-bit memory";
}

TEST_F(As511Test, DataBlockWritesStayInsideTheBlock)
{
    connect();
    s5.blocks.insert(20, {0x2000, 10}); // 20 bytes of data
    const uc data[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(daveWriteS5Bytes(dc, daveDB, 20, 18, 6, data), -1);
    // The block's length has to be known before the write can be judged, so the look-up was sent,
    // but no write (0x03) followed.
    EXPECT_EQ(s5.functions, QList<uchar>({0x18, 0x1A}));
    _daveS5AreaInfo info{};
    EXPECT_FALSE(GetDBAreaInfoFromCache(dc, 20, info)) << "a refused write looks the block up again";
    EXPECT_EQ(daveWriteS5Bytes(dc, daveDB, 20, 18, 2, data), 0);
    EXPECT_EQ(s5.functions.last(), 0x03);
    EXPECT_EQ(s5.frames.last().toHex(), QByteArray("20120102"));
    EXPECT_EQ(s5.word(0x2012), 0x0102);
}

// The size is checked with doubling, address and trailer counted in, before the transaction is
// opened. The S5 is therefore not left waiting in the middle of one.
TEST_F(As511Test, AWriteWhoseFrameWouldPassTheBufferIsRefusedBeforeSending)
{
    connect();
    const int sentBefore = s5.channel.sent.size();
    // 1100 DLEs take 2200 bytes on the wire, with 2 address and 2 trailer bytes still to come.
    const QByteArray dles(1100, '\x10');
    EXPECT_EQ(daveWriteS5Bytes(dc, daveS5RawMemory, 0, 0x2000, dles.size(), dles.constData()), -1);
    EXPECT_EQ(s5.channel.sent.size(), sentBefore);
    // Two address bytes and two trailer bytes fill the rest, so this is the longest write without
    // a DLE that fits.
    const QByteArray plain(daveS5MaxBytes - 4, '\x22');
    EXPECT_EQ(daveWriteS5Bytes(dc, daveS5RawMemory, 0, 0x2000, plain.size(), plain.constData()), 0);
    EXPECT_EQ(s5.frames.last().size(), 2 + plain.size());
    // One byte more than the longest that fits.
    const QByteArray over(daveS5MaxBytes - 3, '\x22');
    EXPECT_EQ(daveWriteS5Bytes(dc, daveS5RawMemory, 0, 0x2000, over.size(), over.constData()), -1);
}

TEST_F(As511Test, TheBlockCacheBelongsToItsConnection)
{
    connect();
    ASSERT_EQ(daveReadS5Bytes(dc, daveDB, 10, 0, 2), 0);
    _daveS5AreaInfo info{};
    ASSERT_TRUE(GetDBAreaInfoFromCache(dc, 10, info));
    EXPECT_EQ(info.start, 0x0F00);
    // In bytes and without the header: the S5 reports 15 words, 5 of them header, which leaves 10
    // words or 20 bytes.
    EXPECT_EQ(info.length, 20);

    // A second S5 keeps block 10 elsewhere.
    ScriptedS5 other;
    other.blocks.insert(10, {0x3000, 4});
    other.setWord(0x3000, 0xBEEF);
    _daveInterface *di2 = daveNewInterface(&other.channel, "IF2", 0, daveProtoAS511, 2);
    _daveConnection *dc2 = daveNewConnection(di2, 2, 0, 2);
    ASSERT_EQ(daveConnectPLC(dc2), 0);
    ASSERT_EQ(daveReadS5Bytes(dc2, daveDB, 10, 0, 2), 0);
    EXPECT_EQ(other.frames.last().toHex(), QByteArray("30003001"));
    uc word[2] = {};
    daveGetS5Bytes(dc2, word, 2);
    EXPECT_EQ(bytesOf(word, 2).toHex(), QByteArray("beef"));
    // The look-up on the second connection found the same block number at 0x3000 and must not have
    // changed this entry.
    ASSERT_TRUE(GetDBAreaInfoFromCache(dc, 10, info));
    EXPECT_EQ(info.start, 0x0F00);
    daveDisconnectPLC(dc2);
    // Disconnecting drops the entries, and asking a disconnected connection gives false.
    EXPECT_FALSE(GetDBAreaInfoFromCache(dc2, 10, info));
    free(dc2);
    free(di2);
}

TEST_F(As511Test, AFailedAccessOrAReconnectLooksTheBlockUpAgain)
{
    connect();
    ASSERT_EQ(daveReadS5Bytes(dc, daveDB, 10, 0, 2), 0);
    s5.damage = [](QByteArray r) { return r.replace(3, 1, "\x01"); };
    // The start was cached, so the read is sent without a look-up and the damage hits the read's
    // own reply. The failure then removes the entry.
    EXPECT_EQ(daveReadS5Bytes(dc, daveDB, 10, 0, 2), -6);
    _daveS5AreaInfo info{};
    EXPECT_FALSE(GetDBAreaInfoFromCache(dc, 10, info));

    // The block moved: the next access asks the S5 where it is now.
    s5.damage = nullptr;
    s5.blocks.insert(10, {0x0E00, 10});
    ASSERT_EQ(daveReadS5Bytes(dc, daveDB, 10, 0, 2), 0);
    EXPECT_EQ(s5.frames.last().toHex(), QByteArray("0e000e01"));

    s5.blocks.insert(10, {0x0D00, 10});
    // Connecting again without a disconnect in between also has to empty the cache, or the read
    // below would go to 0x0E00.
    connect();
    EXPECT_FALSE(GetDBAreaInfoFromCache(dc, 10, info));
    ASSERT_EQ(daveReadS5Bytes(dc, daveDB, 10, 0, 2), 0);
    EXPECT_EQ(s5.frames.last().toHex(), QByteArray("0d000d01"));
}

// The data 10 10 10 03 travels as 10 10 10 10 10 10 03, followed by the trailer; each pair has to
// shrink to one byte, no more and no less.
TEST_F(As511Test, RepliesWithDataDlesArriveWhole)
{
    connect();
    s5.setWord(0x0085, 0x1010);
    s5.setWord(0x0086, 0x1003);
    ASSERT_EQ(daveReadS5Bytes(dc, daveInputs, 0, 5, 2), 0);
    uc data[4] = {};
    daveGetS5Bytes(dc, data, 4);
    EXPECT_EQ(bytesOf(data, 4).toHex(), QByteArray("10101003"));
}

// Services that need S7 PDUs have no AS511 counterpart here and return an error code at once,
// without writing to the channel.
TEST_F(As511Test, PduServicesAreRefused)
{
    connect();
    const int sentBefore = s5.channel.sent.size();
    uc buffer[4] = {};
    EXPECT_EQ(daveReadBits(dc, daveInputs, 0, 0, 1, buffer), daveResNotSupportedForS5);
    EXPECT_EQ(daveReadSZL(dc, 0x11, 0, buffer, 4), daveResNotSupportedForS5);
    EXPECT_EQ(s5.channel.sent.size(), sentBefore);
    EXPECT_EQ(daveGetS5ProgramBlock(dc, 8, 1, nullptr, nullptr), daveResS5ProgramBlocksNotOffered);
}

// The getters read from `resultPointer` on. No read has run, so the test fills the receive buffer
// and sets the pointer itself, again before each getter it checks.
TEST(As511Answers, ValueBytesAndTimerWords)
{
    auto *dc = static_cast<_daveConnection *>(calloc(1, sizeof(_daveConnection)));
    const QByteArray answer = hex("000A000B000C");
    memcpy(dc->msgIn, answer.constData(), size_t(answer.size()));
    dc->resultPointer = dc->msgIn;
    uc values[3] = {};
    EXPECT_EQ(daveGetQFIBytes(dc, values, 3), 3);
    EXPECT_EQ(bytesOf(values, 3).toHex(), QByteArray("0a0b0c"));

    dc->resultPointer = dc->msgIn;
    // This variant fills an image of whole words: the low bytes land at the odd positions, and the
    // even ones keep the 0xEE they had. The length counts image bytes, so 6 takes three words.
    uc image[6] = {0xEE, 0, 0xEE, 0, 0xEE, 0};
    daveGetQFIBytes2(dc, image, 6);
    EXPECT_EQ(bytesOf(image, 6).toHex(), QByteArray("ee0aee0bee0c"));

    const QByteArray words = hex("0A0B0C0D");
    memcpy(dc->msgIn, words.constData(), size_t(words.size()));
    dc->resultPointer = dc->msgIn;
    uc timers[4] = {};
    EXPECT_EQ(daveGetTimerCounters(dc, timers, 4), 4);
    // The two bytes of each word change places, from the S5's big-endian order to little-endian.
    // An odd length, as in the next call, is refused with 0.
    EXPECT_EQ(bytesOf(timers, 4).toHex(), QByteArray("0b0a0d0c"));
    EXPECT_EQ(daveGetTimerCounters(dc, timers, 3), 0);

    // Taking stops at the end of the receive buffer.
    dc->resultPointer = dc->msgIn + daveMaxRawLen - 1;
    uc rest[4] = {};
    // One byte is left before the end of the buffer, so one of the four is taken and the count
    // says so.
    EXPECT_EQ(daveGetS5Bytes(dc, rest, 4), 1);
    free(dc);
}

// The first byte is a signed exponent of 2, the other three a mantissa divided by 0x800000. For 07
// 64 00 00 that is 0x640000 / 0x800000 = 0.78125, times 128, which gives 100.
TEST(As511Values, KgFloatingPoint)
{
    const struct
    {
        const char *bytes;
        float value;
    } cases[] = {
        {"01400000", 1.0f}, {"FF400000", 0.25f}, {"07640000", 100.0f}, {"184C4B40", 10000000.0f},
        {"02700000", 3.5f}, {"FD666666", 0.1f},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = hex(c.bytes);
        // Compared with a tolerance because 23 bits can't hold each float exactly: FD 66 66 66
        // reads back one step below 0.1f. Encoding cuts the extra bit off, so the bytes themselves
        // are compared exactly.
        EXPECT_FLOAT_EQ(daveGetKGfrom(reinterpret_cast<const uc *>(bytes.constData())), c.value) << c.bytes;
        uc encoded[4] = {};
        daveToKG(c.value, encoded);
        EXPECT_EQ(bytesOf(encoded, 4).toHex().toUpper(), QByteArray(c.bytes)) << c.value;
    }
}

// Codes without an entry share one fallback text. The step codes of a transaction, such as -21,
// are among them, so a message built from this text alone doesn't tell which step failed.
TEST(As511Errors, TextsOfTheS5Build)
{
    const struct
    {
        int code;
        const char *text;
    } cases[] = {
        {0, "ok"},
        {1, "no data from I/O module"},
        {3, "the desired item is not available in the PLC (200 family)"},
        {6, "PLC doesn't support reading a bit block of length != 1"},
        {0x8104, "(8104H)context is not supported."},
        {0x810A, "(810AH)object does not exist."},
        {0x8301, "(8301H)insufficient PLC memory ?"},
        {0xD0A1, "(D0A1H)Step7:function is not allowed in the current protection level."},
        {0xD206, "(D206H)object already exists."},
        {0xD242, "(D242H)protection violation while processing F-blocks."},
        {0xDC01, "(DC01H)invalid BCD code or Invalid time format?"},
        {-123, "can not evaluate the received PDU"},
        {-125, "the PLC returned an error code not understood by this library"},
        {-130, "no buffer provided"},
        {-131, "function not supported for S5"},
        {-1024, "short packet from PLC"},
        {-1025, "timeout when waiting for PLC response"},
        {-21, "no message defined!"},
        {-1, "no message defined!"},
        {-132, "no message defined!"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(daveStrerror(c.code), c.text) << c.code;
}

// Creating the objects doesn't touch the channel, so a null one will do. AS511 has no packet
// header in front of its data and both offsets stay 0; the other protocol gets an offset of 8.
TEST(As511Objects, OnlyAs511IsKnown)
{
    _daveInterface *di = daveNewInterface(nullptr, "IF1", 0, daveProtoAS511, 2);
    _daveConnection *dc = daveNewConnection(di, 2, 0, 2);
    EXPECT_EQ(dc->PDUstartO, 0);
    EXPECT_EQ(dc->PDUstartI, 0);
    free(dc);
    _daveInterface *tcp = daveNewInterface(nullptr, "IF2", 0, daveProtoISOTCP, 2);
    dc = daveNewConnection(tcp, 2, 0, 2);
    EXPECT_EQ(dc->PDUstartO, 8);
    EXPECT_EQ(tcp->timeout, 1000000);
    free(dc);
    free(tcp);
    free(di);
}

// Several type numbers map to one area, for instance 0x01, 0x41 and 0x84 to 1, and a number not in
// the table comes back unchanged, as 0x22 does.
TEST(As511Objects, BlockTypes)
{
    const int cases[][2] = {{0x01, 1}, {0x41, 1}, {0x84, 1}, {0x08, 8}, {0x45, 8}, {0x10, 16}, {0x38, 16}, {0x22, 0x22}};
    for (const auto &c : cases)
        EXPECT_EQ(areaFromBlockType(c[0]), c[1]) << c[0];
    // The two checks answer 0 for yes and -1 for no, so they can't be used directly as a
    // condition.
    EXPECT_EQ(_daveIsS5BlockArea(12), 0);
    EXPECT_EQ(_daveIsS5BlockArea(3), -1);
    EXPECT_EQ(_daveIsS5DBlockArea(0x84), 0);
    EXPECT_EQ(_daveIsS5DBlockArea(0x83), -1);
}

} // namespace
