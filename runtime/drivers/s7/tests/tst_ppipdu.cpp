// The PPI frames and the S7-200 PDUs: the packers against byte vectors,
// the PDU reference, and the decoders of replies, bounded by what arrived.
#include "ppiframe.h"
#include "ppipdu.h"
#include "ppitesting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The decoders take a raw pointer and a length. The pointer belongs to the array, so the tests
// keep each reply in a named variable for as long as it is being decoded.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The reply PDU from its parameter part on.
QByteArray bodyOf(const QByteArray &replyPdu)
{
    // What is left starts with the function and the item count, so a write reply of one good item
    // becomes 05 01 FF. The item decoders expect this form, with the header already checked and
    // taken off.
    return replyPdu.mid(Ppi::ReplyHeaderLength);
}

// The packer sits behind a callable so that a whole frame, a read PDU and a write PDU can share
// one loop. It raises the counter before using it, so `expected` carries referenceBefore + 1.
struct PackCase
{
    const char *name;
    unsigned short referenceBefore;
    std::function<QByteArray(unsigned short &)> pack;
    const char *expected;
};

} // namespace

// The byte before the closing 16 is the sum of station, source and function code, cut to eight
// bits: 02 + 00 + 5C = 5E, and 7E + 00 + 5C = DA.
TEST(PpiFrames, PollsCarryTheStationAndTheirSum)
{
    EXPECT_EQ(S7_200_PPIPackLayer2SD1Poll(2, 0), hex("10 02 00 5C 5E 16"));
    EXPECT_EQ(S7_200_PPIPackLayer2SD1Poll(126, 0), hex("10 7E 00 5C DA 16"));
}

TEST(PpiFrames, ARequestLongerThanOneFrameIsNotPacked)
{
    // Nine bytes go around the PDU: four of SD2 head, three for the two addresses and the function
    // code, then the sum and the end byte. One byte past the limit gives an empty array, not a cut
    // frame.
    EXPECT_EQ(S7_200_PPIPackLayer2SD2Request(2, 0, QByteArray(Ppi::MaxPduLength, 'x')).size(),
              Ppi::MaxPduLength + 9);
    EXPECT_TRUE(S7_200_PPIPackLayer2SD2Request(2, 0, QByteArray(Ppi::MaxPduLength + 1, 'x')).isEmpty());
}

TEST(PpiPdu, RequestsAreTheVectorsByteForByte)
{
    // Byte areas are addressed in bits: VB100 is 800, or 03 20. Values come in low byte first and
    // leave high byte first, so 5C 2A goes out as 2A 5C. A counter's word gets one leading zero
    // byte, a timer's three. In the bit write the first item is padded to an even length and the
    // last is not, hence 6 + 5 = 0B data bytes. Three bytes for VD are filled up with a zero to
    // one double word before the swap, giving 00 33 22 11.
    const PackCase cases[] = {
        {"VB100, 4 bytes, station 2", 0,
         [](unsigned short &ref) { return S7_200_PPIPackReadBytesReq(ref, 2, 0, "VB", 100, 4); },
         "68 1B 1B 68 02 00 6C 32 01 00 00 00 01 00 0E 00 00 04 01 12 0A 10 02 00 04 00 01 84 00 03 20 8F 16"},
        {"VW200, 3 words", 4,
         [](unsigned short &ref) { return S7_200_PPIPackLayer7ReadWordsReqPDU(ref, "VW", 200, 3); },
         "32 01 00 00 00 05 00 0E 00 00 04 01 12 0A 10 04 00 03 00 01 84 00 06 40"},
        {"write 0x2A5C to VW10", 8,
         [](unsigned short &ref) { return S7_200_PPIPackLayer7WriteBytesReqPDU(ref, "VW", 10, hex("5C 2A")); },
         "32 01 00 00 00 09 00 0E 00 06 05 01 12 0A 10 04 00 01 00 01 84 00 00 50 00 04 00 10 2A 5C"},
        {"write 10 to C5", 5,
         [](unsigned short &ref) { return S7_200_PPIPackLayer7WriteCountersReqPDU(ref, 5, hex("0A 00")); },
         "32 01 00 00 00 06 00 0E 00 07 05 01 12 0A 10 1E 00 01 00 00 1E 00 00 05 00 04 00 18 00 00 0A"},
        {"write 100 to T37", 6,
         [](unsigned short &ref) { return S7_200_PPIPackLayer7WriteTimersReqPDU(ref, 37, hex("64 00")); },
         "32 01 00 00 00 07 00 0E 00 09 05 01 12 0A 10 1F 00 01 00 00 1F 00 00 25 00 04 00 28 00 00 00 00 64"},
        {"write 1 and 0 from Q0.7", 7,
         [](unsigned short &ref) { return S7_200_PPIPackLayer7WriteBitsReqPDU(ref, "Q", 0, 7, hex("01 00")); },
         "32 01 00 00 00 08 00 1A 00 0B 05 02 12 0A 10 01 00 01 00 00 82 00 00 07 12 0A 10 01 00 01 00 00 82 00 00 08"
         " 00 03 00 01 01 00 00 03 00 01 00"},
        {"write 3 bytes to VD100 as a double word", 0,
         [](unsigned short &ref) { return S7_200_PPIPackLayer7WriteBytesReqPDU(ref, "VD", 100, hex("11 22 33")); },
         "32 01 00 00 00 01 00 0E 00 08 05 01 12 0A 10 06 00 01 00 01 84 00 03 20 00 04 00 20 00 33 22 11"},
    };
    for (const PackCase &c : cases) {
        // A copy, because the packer changes its argument and the case is const.
        unsigned short ref = c.referenceBefore;
        EXPECT_EQ(c.pack(ref).toHex(' '), hex(c.expected).toHex(' ')) << c.name;
        EXPECT_EQ(ref, c.referenceBefore + 1) << c.name;
    }
}

// T37 is addressed as 25 hex, which is 37 itself. Multiplied by eight, as for the byte areas, it
// would be 01 28 and name another object.
TEST(PpiPdu, ObjectReadsNumberTheObjectNotItsBits)
{
    const struct
    {
        const char *prefix;
        unsigned int number;
        const char *item;
    } cases[] = {
        {"HC", 0, "12 0A 10 20 00 01 00 00 20 00 00 00"},
        {"T", 37, "12 0A 10 1F 00 01 00 00 1F 00 00 25"},
        {"C", 5, "12 0A 10 1E 00 01 00 00 1E 00 00 05"},
    };
    for (const auto &c : cases) {
        unsigned short ref = 0;
        // Cutting off 12 bytes, the header of ten plus function and item count, leaves the one
        // item description.
        const QByteArray pdu = S7_200_PPIPackLayer7ReadObjectsReqPDU(ref, c.prefix, c.number, 1);
        EXPECT_EQ(pdu.mid(12).toHex(' '), hex(c.item).toHex(' ')) << c.prefix;
    }
}

// The counter is raised before it is packed, so a fresh 0 sends 00 01. After 0xFFFF it goes on at
// 0, and 0 is sent like any other reference.
TEST(PpiPdu, TheReferenceStartsAtOneAndWrapsToZero)
{
    unsigned short ref = 0;
    EXPECT_EQ(S7_200_PPIPackLayer7ReadReqHeader(ref, 14).mid(4, 2), hex("00 01"));
    ref = 0xFFFF;
    EXPECT_EQ(S7_200_PPIPackLayer7WriteReqHeader(ref, 14, 6), hex("32 01 00 00 00 00 00 0E 00 06"));
    EXPECT_EQ(ref, 0);
}

// Five bytes from address 10 are rounded up to whole elements: three words, two double words or
// five bytes. The start stays at bit 80, or 50 hex, whatever the unit. V is the area that carries
// block number 1, and the unknown prefix X is still packed, with area code 00.
TEST(PpiPdu, AByteRangeAsksForWholeElementsOfThePrefixUnit)
{
    const struct
    {
        const char *prefix;
        const char *transportAndCount;
        const char *areaAndAddress;
    } cases[] = {
        {"VW", "04 00 03", "00 01 84 00 00 50"}, {"VD", "06 00 02", "00 01 84 00 00 50"},
        {"VB", "02 00 05", "00 01 84 00 00 50"}, {"SMB", "02 00 05", "00 00 05 00 00 50"},
        {"AIW", "04 00 03", "00 00 06 00 00 50"}, {"IB", "02 00 05", "00 00 81 00 00 50"},
        {"XB", "02 00 05", "00 00 00 00 00 50"},
    };
    for (const auto &c : cases) {
        unsigned short ref = 0;
        const QByteArray frame = S7_200_PPIPackReadBytesReq(ref, 2, 0, c.prefix, 10, 5);
        // Behind the SD2 head and the header, 04 01 12 0A 10 start the item.
        EXPECT_EQ(frame.mid(7 + 10 + 5, 3).toHex(' '), hex(c.transportAndCount).toHex(' ')) << c.prefix;
        // Three bytes further on come the block number, the area code and the three-byte bit
        // address.
        EXPECT_EQ(frame.mid(7 + 10 + 8, 6).toHex(' '), hex(c.areaAndAddress).toHex(' ')) << c.prefix;
    }
}

TEST(PpiPdu, ABitWriteOfTheMostBitsFitsOneFrame)
{
    unsigned short ref = 0;
    const QByteArray most = S7_200_PPIPackLayer7WriteBitsReqPDU(ref, "M", 0, 0, QByteArray(Ppi::MaxBitsPerWrite, 1));
    // Ten bytes of header, function and count, then twelve for each item's address and six for its
    // data, less the padding byte the last item does without: 10 + 2 + 18n - 1 = 11 + 18n.
    EXPECT_EQ(most.size(), 11 + 18 * Ppi::MaxBitsPerWrite);
    EXPECT_FALSE(S7_200_PPIPackLayer2SD2Request(2, 0, most).isEmpty());
    // One bit more may be refused by the PDU packer or by the framing. Either will do, as long as
    // no frame results.
    const QByteArray more =
        S7_200_PPIPackLayer7WriteBitsReqPDU(ref, "M", 0, 0, QByteArray(Ppi::MaxBitsPerWrite + 1, 1));
    EXPECT_TRUE(more.isEmpty() || S7_200_PPIPackLayer2SD2Request(2, 0, more).isEmpty());
}

// Each case spoils one field of a valid reply. The result is the header length, 12, where the
// parameters begin, or -1 when the reply must not be used. Message type 2 passes like type 3,
// although its header has the same twelve bytes here.
TEST(PpiReplies, TheHeaderMustAnswerTheRequest)
{
    const QByteArray good = ppiWriteReply(hex("FF"));
    const struct
    {
        const char *name;
        std::function<void(QByteArray &)> change;
        int expected;
    } cases[] = {
        {"as sent", [](QByteArray &) {}, 12},
        {"message type 1", [](QByteArray &pdu) { pdu[1] = 1; }, -1},
        {"message type 2", [](QByteArray &pdu) { pdu[1] = 2; }, 12},
        {"another reference", [](QByteArray &pdu) { pdu[5] = 8; }, -1},
        {"another protocol", [](QByteArray &pdu) { pdu[0] = 0x33; }, -1},
        {"reserved set", [](QByteArray &pdu) { pdu[3] = 1; }, -1},
        {"parameters of 3 bytes", [](QByteArray &pdu) { pdu[7] = 3; }, -1},
        {"more data than arrived", [](QByteArray &pdu) { pdu[9] = 9; }, -1},
        {"cut header", [](QByteArray &pdu) { pdu.chop(pdu.size() - 11); }, -1},
    };
    for (const auto &c : cases) {
        QByteArray pdu = good;
        // The reference is set to 7 before the case's change, so that "another reference" can
        // overwrite it with 8.
        pdu[5] = 7;
        c.change(pdu);
        // Presets that no good reply produces, so the values checked below must have been written
        // by the unpacker.
        unsigned short params = 0xAAAA;
        unsigned short data = 0xAAAA;
        unsigned char errorClass = 0xAA;
        unsigned char errorCode = 0xAA;
        EXPECT_EQ(S7_200_PPILayer2UnpackSD2ReadWriteRspHeader(bytes(pdu), pdu.size(), 7, params, data, errorClass,
                                                              errorCode),
                  c.expected)
            << c.name;
        if (c.expected > 0) {
            EXPECT_EQ(params, 2) << c.name;
            EXPECT_EQ(data, 1) << c.name;
            EXPECT_EQ(errorClass, 0) << c.name;
        }
    }
}

// The swap follows the unit letter: pairs for W, groups of four for D. B, and a prefix such as SM
// that ends in no unit letter, leave the order as it arrived.
TEST(PpiReplies, ByteRangesComeBackInTheUnitOfThePrefix)
{
    const QByteArray body = bodyOf(ppiBytesReply(hex("12 34 56 78")));
    const struct
    {
        const char *prefix;
        const char *expected;
    } cases[] = {{"VW", "34 12 78 56"}, {"VD", "78 56 34 12"}, {"VB", "12 34 56 78"}, {"SM", "12 34 56 78"}};
    for (const auto &c : cases) {
        unsigned char code = 0;
        EXPECT_EQ(S7_200_PPIGetRspBytes(bytes(body), body.size(), c.prefix, code).toHex(' '),
                  hex(c.expected).toHex(' '))
            << c.prefix;
        EXPECT_EQ(code, 0xFF);
    }
}

// A refusal gives the same empty result as a malformed reply, so callers have to look at the code
// to tell the two apart. The code comes from the item, not from the header.
TEST(PpiReplies, ARefusedItemHandsBackItsCodeAndText)
{
    const QByteArray body = bodyOf(ppiReadReply(0x0A, 0x00, 0, QByteArray()));
    unsigned char code = 0;
    EXPECT_TRUE(S7_200_PPIGetRspBytes(bytes(body), body.size(), "VB", code).isEmpty());
    EXPECT_EQ(code, 0x0A);
    EXPECT_EQ(S7_200_PPIReadRspErrorCodeToStr(code), QStringLiteral("Object does not exist or length error"));
    // The texts are compared to the letter. 0x02 gets the general text, and 0xFF, the code for
    // success, an empty one.
    const struct
    {
        unsigned char code;
        const char *text;
    } texts[] = {{0x01, "Hardware fault"},
                 {0x02, "unknow error"},
                 {0x03, "Illegal object access"},
                 {0x05, "Invalid address (incorrect variable address)"},
                 {0x06, "Data type is not supported"},
                 {0xFF, ""}};
    for (const auto &t : texts)
        EXPECT_EQ(S7_200_PPIReadRspErrorCodeToStr(t.code), QString::fromLatin1(t.text)) << int(t.code);
}

TEST(PpiReplies, ItemsAnnouncingMoreThanArrivedAreRefusedBeforeTheirData)
{
    QByteArray replyPdu = ppiBytesReply(hex("12 34"));
    // Offset 5 of the body is the low byte of the item's length, behind function, count, return
    // code, transport size and the length's high byte. Byte ranges give that length in bits.
    replyPdu[Ppi::ReplyHeaderLength + 5] = char(4 * 8); // four bytes announced, two there
    const QByteArray body = bodyOf(replyPdu);
    unsigned char code = 0;
    EXPECT_FALSE(S7_200_PPIRspItemFits(bytes(body), body.size()));
    EXPECT_TRUE(S7_200_PPIGetRspBytes(bytes(body), body.size(), "VB", code).isEmpty());

    QByteArray timers = ppiObjectsReply(hex("02 00 00 00 05"));
    // Ten would be two timer entries of five bytes, but one is there. The whole reply is refused;
    // the entry that did arrive is not handed out.
    timers[Ppi::ReplyHeaderLength + 5] = 10;
    const QByteArray timerBody = bodyOf(timers);
    std::vector<S7_200_PPI_Timer> records;
    EXPECT_FALSE(S7_200_PPIGetRspTimers(bytes(timerBody), timerBody.size(), records, code));
    EXPECT_TRUE(records.empty());
    // Part of an entry is no entry.
    const QByteArray partBody = bodyOf(ppiObjectsReply(hex("00 00 00 00 01 00 00")));
    EXPECT_TRUE(S7_200_PPIGetRspHSC(bytes(partBody), partBody.size(), code).isEmpty());
    // Three bytes end inside the item's own head, before its length, so the decoder must check the
    // size before it reads that field.
    EXPECT_TRUE(S7_200_PPIGetRspBytes(bytes(body), 3, "VB", code).isEmpty());
}

// A timer entry has five bytes, with the value in the last two: 02 00 01 00 64 gives 0x0064, and
// the 01 in the middle is left out. The 02 in the first byte makes the status 1.
TEST(PpiReplies, TimersCountersAndHighSpeedCountersAreDecodedByEntry)
{
    const QByteArray timerBody = bodyOf(ppiObjectsReply(hex("02 00 01 00 64  00 00 00 12 34")));
    std::vector<S7_200_PPI_Timer> timers;
    unsigned char code = 0;
    ASSERT_TRUE(S7_200_PPIGetRspTimers(bytes(timerBody), timerBody.size(), timers, code));
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0].value, 0x0064);
    EXPECT_EQ(timers[0].status, 1);
    EXPECT_EQ(timers[1].value, 0x1234);
    EXPECT_EQ(timers[1].status, 0);

    // Counter entries have three bytes. Bit 10 hex of the first is the status, so 0F, with all the
    // lower bits set, still gives 0.
    const QByteArray counterBody = bodyOf(ppiObjectsReply(hex("10 00 0A  0F 01 02")));
    std::vector<S7_200_PPI_Timer> counters;
    ASSERT_TRUE(S7_200_PPIGetRspCounters(bytes(counterBody), counterBody.size(), counters, code));
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].value, 10);
    EXPECT_EQ(counters[0].status, 1);
    EXPECT_EQ(counters[1].value, 0x0102);
    EXPECT_EQ(counters[1].status, 0);

    const QByteArray none = bodyOf(ppiObjectsReply(QByteArray()));
    // The two records from above must go first, or the check for an empty list would be about
    // them. A reply without entries counts as success, unlike a broken one.
    counters.clear();
    EXPECT_TRUE(S7_200_PPIGetRspCounters(bytes(none), none.size(), counters, code));
    EXPECT_TRUE(counters.empty());

    // The first byte of an entry is dropped, even when it is FF, and the other four are turned
    // round, so 00 00 00 2A becomes 2A 00 00 00.
    const QByteArray hscBody = bodyOf(ppiObjectsReply(hex("00 01 02 03 04  FF 00 00 00 2A")));
    EXPECT_EQ(S7_200_PPIGetRspHSC(bytes(hscBody), hscBody.size(), code), hex("04 03 02 01 2A 00 00 00"));
    // Byte-range data is no object data.
    const QByteArray bytesBody = bodyOf(ppiBytesReply(hex("00 01 02 03 04")));
    EXPECT_TRUE(S7_200_PPIGetRspHSC(bytes(bytesBody), bytesBody.size(), code).isEmpty());
    EXPECT_FALSE(S7_200_PPIGetRspTimers(bytes(bytesBody), bytesBody.size(), timers, code));
}

// A write reply has one return code per item. The single check gives a yes or no and the code,
// while the bit version returns the codes in item order, so the caller can tell which bit was
// refused.
TEST(PpiReplies, WriteRepliesTellEachItem)
{
    const QByteArray one = bodyOf(ppiWriteReply(hex("FF")));
    unsigned char code = 0;
    EXPECT_TRUE(S7_200_PPICheckWriteRspParamData(bytes(one), one.size(), code));
    const QByteArray refused = bodyOf(ppiWriteReply(hex("05")));
    EXPECT_FALSE(S7_200_PPICheckWriteRspParamData(bytes(refused), refused.size(), code));
    EXPECT_EQ(code, 0x05);

    const QByteArray two = bodyOf(ppiWriteReply(hex("FF 05")));
    EXPECT_EQ(S7_200_PPIGetBitWriteRspCodes(bytes(two), two.size()), hex("FF 05"));
    // Two items are announced but the second code is cut off, so no codes are returned, not even
    // the first.
    EXPECT_TRUE(S7_200_PPIGetBitWriteRspCodes(bytes(two), 3).isEmpty());
    // A read reply carries another function byte and must not be taken for write codes.
    const QByteArray read = bodyOf(ppiBytesReply(hex("01")));
    EXPECT_TRUE(S7_200_PPIGetBitWriteRspCodes(bytes(read), read.size()).isEmpty());
}
