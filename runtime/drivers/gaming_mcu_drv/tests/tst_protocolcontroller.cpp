// The gaming frames: the queries byte for byte, the classification of
// payloads, and each response check with what it copies and what it
// refuses without touching its outputs.
#include "protocolcontroller.h"

#include <gtest/gtest.h>

namespace {

// QByteArray::fromHex skips characters that are not hexadecimal digits, so the spaces in the
// literals below merely set the fields apart and add no bytes.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A payload of `length` bytes led by `lead`, the rest counting up from 1.
QByteArray payloadOf(const QByteArray &lead, int length)
{
    QByteArray payload = lead;
    // The filler depends on the index in the whole payload, not on the distance from the lead:
    // after a two-byte lead the first filler, at index 2, is 3, and index 251 starts again at 1.
    // Neighbouring bytes therefore differ, and a field copied from one offset too early or too
    // late fails its comparison.
    for (int i = payload.size(); i < length; ++i)
        payload.append(char(i % 251 + 1));
    return payload;
}

ProtocolInfo identityOf(char fill)
{
    ProtocolInfo info;
    // An identity is 32 equal bytes, so two fills give members that differ throughout, and a near
    // miss is made by changing a single byte.
    info.identity = QByteArray(32, fill);
    return info;
}

// A response echoing `info` at offset 2.
QByteArray echoing(const QByteArray &lead, const ProtocolInfo &info, int length)
{
    QByteArray payload = payloadOf(lead, length);
    // Replacing 32 bytes by 32 keeps the payload at `length`. The identity takes offsets 2 to 33,
    // so the fields specific to each response start at 34.
    payload.replace(2, 32, info.identity);
    return payload;
}

class GamingFrames : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no controller state carries over from one
    // test to the next.
    ProtocolController protocol;
};

TEST_F(GamingFrames, QueriesCarryTheirHeaderAndFixedFields)
{
    const ProtocolInfo info = identityOf('\x11');
    // The old content must be gone afterwards: a generator that appended to its output would leave
    // these five letters in front of the frame.
    QByteArray out = "stale";
    protocol.generateCardReaderQuery(out);
    EXPECT_EQ(out, hex("e1e2e3e4ffffffff"));

    // 0x43 is 67, the payload after the eight header bytes: two for class and code, one status
    // byte 02 and 64 zeros. That is the same size analysisCardReaderResponse accepts, with its
    // 32-byte identity and 32-byte card id left zero.
    EXPECT_EQ(protocol.cardWithdrawData(), hex("e1e2e3e4430000000301 02") + QByteArray(64, '\0'));
    EXPECT_EQ(protocol.cardWithdrawData().size(), 75);

    // The third argument is sent as one byte, so 0x103 goes out as 03. The length 0x3b is 59: 2
    // for class and code, 32 of identity, 1 for this byte and three fields of 8.
    protocol.generateCreditWithdrawDepositQuery(out, info, 0x103, hex("0102030405060708"),
                                                hex("1112131415161718"), QByteArray(8, '\0'));
    EXPECT_EQ(out, hex("e1e2e3e43b0000000206") + info.identity + hex("03") + hex("0102030405060708")
                       + hex("1112131415161718") + QByteArray(8, '\0'));
    EXPECT_EQ(out.size(), 67);

    // The flag comes before the sequence byte. 0xFF in the second call is the top of the byte's
    // range and must go out unchanged.
    protocol.generateServiceCallPollInquery(out, true, 0x2A);
    EXPECT_EQ(out, hex("e1e2e3e404000000 0207 01 2a"));
    protocol.generateServiceCallPollInquery(out, false, 0xFF);
    EXPECT_EQ(out, hex("e1e2e3e404000000 0207 00 ff"));
    protocol.generateEGMCreditInquery(out);
    EXPECT_EQ(out, hex("e1e2e3e402000000 0208"));
    protocol.generateEGMEnsablePollInquery(out, true);
    EXPECT_EQ(out, hex("e1e2e3e403000000 0209 01"));
    protocol.generateEGMEnsablePollInquery(out, false);
    EXPECT_EQ(out, hex("e1e2e3e403000000 0209 00"));
    // Nine characters go in and six are sent: the length 0x28 is 40, that is 2 + 32 + 6, so a
    // longer password must be cut for the frame to agree with its header.
    protocol.generatePasswordVerifyQuery(out, info, "123456789");
    EXPECT_EQ(out, hex("e1e2e3e428000000 0204") + info.identity + "123456");
    // Here the fifth value byte is dropped, since 0x26 is 38, that is 2 + 32 + 4.
    protocol.generateRestrictedCreditInquiryQuery(out, info, hex("0a0b0c0d0e"));
    EXPECT_EQ(out, hex("e1e2e3e426000000 0205") + info.identity + hex("0a0b0c0d"));
}

TEST_F(GamingFrames, QrCodePollCarriesFourCodeBytes)
{
    QByteArray out;
    // The length 6 covers class, code and four code bytes, so E and F are left out.
    protocol.generateQRCodePoll(out, "ABCDEF");
    EXPECT_EQ(out, hex("e1e2e3e406000000 020d") + "ABCD");
    // A shorter code is padded: the frame stays as long as its header says.
    protocol.generateQRCodePoll(out, "AB");
    EXPECT_EQ(out, hex("e1e2e3e406000000 020d 4142 0000"));
}

TEST_F(GamingFrames, HeaderLengthIsLittleEndianAndReadFromTwoBytes)
{
    // All four length bytes are written, lowest first, whereas the check below takes the length
    // from the first two and passes over the others: 34 12 ff ff reads as 0x1234.
    EXPECT_EQ(generatechoHeader(0x01020304), hex("e1e2e3e404030201"));
    int length = -1;
    EXPECT_TRUE(protocol.checkEchoHeader(hex("e1e2e3e4 3412 ffff"), length));
    EXPECT_EQ(length, 0x1234);
    // Reset so that the two refusals can be seen to leave the length alone: one header is a byte
    // short, the other has a wrong last magic byte.
    length = -1;
    EXPECT_FALSE(protocol.checkEchoHeader(hex("e1e2e3e4 3412 ff"), length));
    EXPECT_FALSE(protocol.checkEchoHeader(hex("e1e2e3e5 3412 ffff"), length));
    EXPECT_EQ(length, -1);
}

TEST_F(GamingFrames, PayloadsClassifyByClassAndCode)
{
    // Classes 01 and 81 are decided by the first byte, whatever follows. Classes 02 and 03 need
    // the second byte too, so either alone gives 0, the type of everything unrecognised. 0204 and
    // 0205 also give 0, although the controller has response checks for both: a caller cannot find
    // those answers through this classification.
    const struct {
        const char *payload;
        int type;
    } cases[] = {
        {"", 0},       {"01", 1},       {"01ff00", 1},  {"81", 2},     {"8100", 2},    {"0201", 3},
        {"0202", 4},   {"0203", 5},     {"0204", 0},    {"0205", 0},   {"0206", 6},    {"0207", 8},
        {"0208", 9},   {"0209", 10},    {"020a", 11},   {"020d", 12},  {"020b", 0},    {"02", 0},
        {"03", 0},     {"0301", 7},     {"0302", 0},    {"04 01", 0},  {"00", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProtocolController::analysisResponseType(hex(c.payload)), c.type) << c.payload;
}

TEST_F(GamingFrames, CardReaderMessageMustBe67Bytes)
{
    for (int length : {0, 66, 68}) {
        // Values no accepted message would leave behind, so that a refused one which still wrote
        // an output is noticed.
        char status = 'x';
        QByteArray identity = "keep", cardId = "keep";
        EXPECT_FALSE(protocol.analysisCardReaderResponse(payloadOf(hex("0301"), length), status, identity, cardId))
            << length;
        EXPECT_EQ(status, 'x');
        EXPECT_EQ(identity, "keep");
        EXPECT_EQ(cardId, "keep");
    }
    // Bytes 0-1 are the caller's business.
    const QByteArray payload = payloadOf(hex("7777 05"), 67);
    char status = 0;
    QByteArray identity, cardId;
    ASSERT_TRUE(protocol.analysisCardReaderResponse(payload, status, identity, cardId));
    // The layout adds up to the required length: the status at offset 2, the identity at 3 to 34
    // and the card id at 35 to 66, 67 bytes in all.
    EXPECT_EQ(status, '\x05');
    EXPECT_EQ(identity, payload.mid(3, 32));
    EXPECT_EQ(cardId, payload.mid(35, 32));
}

TEST_F(GamingFrames, SignInOutFillsIdentityCardInfoAndPromotions)
{
    // 510 is where the last field ends: 32 bytes from offset 478.
    const QByteArray payload = payloadOf(hex("0201"), 510);
    ProtocolInfo info;
    // Both buffers come in at full size and are filled with a marker, so the checks can tell the
    // positions this response writes from those it must leave to others.
    QByteArray cardInfo(ProtocolController::CardInfoSize, '\xEE');
    QByteArray promotional(ProtocolController::PromotionalInfoSize, '\xEE');
    ASSERT_TRUE(protocol.analysisLCD_MemberSignInOut_Response(payload, info, cardInfo, promotional));
    // The identity starts at 3, not 2, because byte 2 is the first byte of the card block, as in a
    // card reader message.
    EXPECT_EQ(info.identity, payload.mid(3, 32));
    EXPECT_EQ(cardInfo.at(0), '\xEE');
    // The block lands one position lower than it was sent, payload 2 to 67 in card info 1 to 66,
    // since position 0 does not come from this response.
    EXPECT_EQ(cardInfo.mid(1, 66), payload.mid(2, 66));
    EXPECT_EQ(cardInfo.mid(67, 8), payload.mid(468, 8));
    EXPECT_EQ(cardInfo.at(75), payload.at(476));
    // These 74 positions belong to the profile response, which fills them in the next test.
    EXPECT_EQ(cardInfo.mid(76, 74), QByteArray(74, '\xEE'));
    EXPECT_EQ(cardInfo.mid(150, 32), payload.mid(478, 32));
    EXPECT_EQ(promotional.left(400), payload.mid(68, 400));
    // After the first 400 bytes, 929 remain for the other two responses: 128 and 1 from the
    // profile, 800 from the promotion.
    EXPECT_EQ(promotional.mid(400), QByteArray(929, '\xEE'));
    EXPECT_EQ(cardInfo.size(), 182);
    EXPECT_EQ(promotional.size(), 1329);
}

TEST_F(GamingFrames, ProfileAndPromotionFillTheirPositions)
{
    // The fields follow one another without a gap: 67 + 74 = 141, 141 + 232 = 373, 373 + 128 =
    // 501, and one last byte makes 502.
    const QByteArray profile = payloadOf(hex("0202"), 502);
    QByteArray cardInfo(182, '\xEE'), credit(240, '\xEE'), promotional(1329, '\xEE');
    ASSERT_TRUE(protocol.analysisLCD_MemberProfile_Response(profile, cardInfo, credit, promotional));
    EXPECT_EQ(cardInfo.left(76), QByteArray(76, '\xEE'));
    EXPECT_EQ(cardInfo.mid(76, 74), profile.mid(67, 74));
    EXPECT_EQ(cardInfo.mid(150), QByteArray(32, '\xEE'));
    EXPECT_EQ(credit.left(232), profile.mid(141, 232));
    // The last eight credit bytes are filled by the EGM credit answer instead.
    EXPECT_EQ(credit.mid(232), QByteArray(8, '\xEE'));
    EXPECT_EQ(promotional.mid(400, 128), profile.mid(373, 128));
    // The final profile byte goes to the very end of the promotional buffer, apart from the 128
    // before it. The 800 bytes between them are the promotion's.
    EXPECT_EQ(promotional.at(1328), profile.at(501));
    EXPECT_EQ(promotional.left(400), QByteArray(400, '\xEE'));

    const QByteArray promotion = payloadOf(hex("0203"), 802);
    // The buffer already filled by the profile is passed on, as the responses complete it between
    // them. 528 + 800 = 1328, so the promotion stops just short of the byte written above.
    ASSERT_TRUE(protocol.analysisLCD_MemberPromotion_Response(promotion, promotional));
    EXPECT_EQ(promotional.mid(528, 800), promotion.mid(2, 800));
    EXPECT_EQ(promotional.size(), 1329);
}

TEST_F(GamingFrames, WrongLengthsAreRefusedWholly)
{
    ProtocolInfo info = identityOf('\x42');
    QByteArray cardInfo(182, '\xEE'), credit(240, '\xEE'), promotional(1329, '\xEE');
    // QByteArray copies share their data until one is written to, so these keep the old content
    // even if a call changes the originals.
    const QByteArray cardBefore = cardInfo, creditBefore = credit, promotionalBefore = promotional;
    // Each response is tried one byte short and one byte long, because the length must match
    // exactly and a longer payload is not simply cut.
    for (int length : {509, 511})
        EXPECT_FALSE(protocol.analysisLCD_MemberSignInOut_Response(payloadOf(hex("0201"), length), info, cardInfo,
                                                                   promotional))
            << length;
    for (int length : {501, 503})
        EXPECT_FALSE(
            protocol.analysisLCD_MemberProfile_Response(payloadOf(hex("0202"), length), cardInfo, credit, promotional));
    for (int length : {801, 803})
        EXPECT_FALSE(protocol.analysisLCD_MemberPromotion_Response(payloadOf(hex("0203"), length), promotional));
    for (int length : {25, 27})
        EXPECT_FALSE(protocol.analysisEGMCreditInqueryResponse(payloadOf(hex("0208"), length), credit));
    // Compared once after all the refusals, so a write by one of them shows up here.
    EXPECT_EQ(info.identity, QByteArray(32, '\x42'));
    EXPECT_EQ(cardInfo, cardBefore);
    EXPECT_EQ(credit, creditBefore);
    EXPECT_EQ(promotional, promotionalBefore);
}

TEST_F(GamingFrames, PasswordVerifyChecksIdentityCodeAndResult)
{
    const ProtocolInfo info = identityOf('\x33');
    // The result byte is at 34, right after the identity. 00 and 01 are both valid answers, yes
    // and no, while 02 is no answer at all. The last three rows each break one condition of a good
    // answer: a byte inside the identity, the code, and the length.
    const struct {
        QByteArray payload;
        bool ok;
        bool accepted;
    } cases[] = {
        {echoing(hex("0204"), info, 35).replace(34, 1, hex("00")), true, true},
        {echoing(hex("0204"), info, 35).replace(34, 1, hex("01")), true, false},
        {echoing(hex("0204"), info, 35).replace(34, 1, hex("02")), false, false},
        {echoing(hex("0204"), info, 35).replace(34, 1, hex("00")).replace(20, 1, hex("34")), false, false},
        {echoing(hex("0205"), info, 35).replace(34, 1, hex("00")), false, false},
        {echoing(hex("0204"), info, 36).replace(34, 1, hex("00")), false, false},
    };
    for (const auto &c : cases) {
        // Starting from the opposite of the expected result forces a valid answer to write it. For
        // a refused payload the same start value must survive.
        bool accepted = !c.accepted;
        const bool before = accepted;
        EXPECT_EQ(protocol.analysisPasswordVerifyResponse(c.payload, info, accepted), c.ok) << c.payload.toHex().constData();
        EXPECT_EQ(accepted, c.ok ? c.accepted : before);
    }
}

TEST_F(GamingFrames, RestrictedCreditInquiryMatchesIdentityAndValue)
{
    const ProtocolInfo info = identityOf('\x33');
    QByteArray value = hex("01020304");
    // 46 bytes are 2 of class and code, 32 of identity, 4 of the echoed value and 8 of result,
    // which therefore begins at 38.
    QByteArray answer = echoing(hex("0205"), info, 46).replace(34, 4, value);
    QByteArray result = "keep";
    ASSERT_TRUE(protocol.analysisRestrictedCreditInquirResponse(answer, info, value, result));
    EXPECT_EQ(result, answer.mid(38, 8));

    result = "keep";
    // The last of the four bytes differs, so the whole value has to be compared, not just its
    // beginning.
    QByteArray otherValue = hex("01020305");
    EXPECT_FALSE(protocol.analysisRestrictedCreditInquirResponse(answer, info, otherValue, result));
    EXPECT_FALSE(protocol.analysisRestrictedCreditInquirResponse(answer, identityOf('\x34'), value, result));
    EXPECT_FALSE(protocol.analysisRestrictedCreditInquirResponse(answer.left(45), info, value, result));
    EXPECT_EQ(result, "keep");
}

TEST_F(GamingFrames, CreditWithdrawDepositResults)
{
    ProtocolInfo info = identityOf('\x33');
    // Offset 35 holds the count, 7, and offset 34 the result, which each case sets for itself.
    const QByteArray base = echoing(hex("0206"), info, 84).replace(35, 1, hex("07"));
    // A valid refusal, 01, still writes the count, but as 0 and not as the 7 in the payload, and
    // copies no credit. An unknown result, 02, leaves the count at -1.
    const struct {
        const char *result;
        bool ok;
        bool accepted;
        int count;
        bool copies;
    } cases[] = {
        {"00", true, true, 7, true},
        {"01", true, false, 0, false},
        {"02", false, false, -1, false},
    };
    for (const auto &c : cases) {
        QByteArray payload = base;
        payload.replace(34, 1, hex(c.result));
        QByteArray credit(240, '\xEE');
        int count = -1;
        bool accepted = false;
        EXPECT_EQ(protocol.analysisCreditWithdrawDepositResponse(payload, info, credit, count, accepted), c.ok)
            << c.result;
        EXPECT_EQ(accepted, c.accepted) << c.result;
        EXPECT_EQ(count, c.count) << c.result;
        // Credit positions 8 to 31 come from payload 60 to 83, the end of the 84 bytes. The other
        // 216 must keep the marker.
        EXPECT_EQ(credit.mid(8, 24), c.copies ? payload.mid(60, 24) : QByteArray(24, '\xEE')) << c.result;
        EXPECT_EQ(credit.left(8) + credit.mid(32), QByteArray(216, '\xEE')) << c.result;
    }

    QByteArray credit(240, '\xEE');
    int count = -1;
    bool accepted = false;
    QByteArray otherMember = base;
    // The result is set to success and the last identity byte is changed, so the refusal can come
    // from the identity alone and shows that it is compared to its end.
    otherMember.replace(34, 1, hex("00")).replace(33, 1, hex("34"));
    EXPECT_FALSE(protocol.analysisCreditWithdrawDepositResponse(otherMember, info, credit, count, accepted));
    EXPECT_EQ(credit, QByteArray(240, '\xEE'));
    EXPECT_EQ(count, -1);
}

TEST_F(GamingFrames, ServiceCallCreditAndEnablePolls)
{
    bool acknowledged = false;
    unsigned char sequence = 0;
    ASSERT_TRUE(protocol.analysisServiceCallPollResponse(hex("0207 01 09"), acknowledged, sequence));
    EXPECT_TRUE(acknowledged);
    EXPECT_EQ(sequence, 9);
    // An acknowledgement byte other than 01 is still a valid answer: it reads as not acknowledged,
    // and the sequence is taken over.
    ASSERT_TRUE(protocol.analysisServiceCallPollResponse(hex("0207 02 0a"), acknowledged, sequence));
    EXPECT_FALSE(acknowledged);
    EXPECT_EQ(sequence, 10);
    EXPECT_FALSE(protocol.analysisServiceCallPollResponse(hex("0208 01 0b"), acknowledged, sequence));
    EXPECT_FALSE(protocol.analysisServiceCallPollResponse(hex("0207 01 0b 00"), acknowledged, sequence));
    EXPECT_EQ(sequence, 10);

    QByteArray credit(240, '\xEE');
    // Of the 24 bytes after class and code, the first eight go to the end of the credit buffer,
    // and the rest must not disturb the 232 before them.
    const QByteArray creditAnswer = payloadOf(hex("0208"), 26);
    ASSERT_TRUE(protocol.analysisEGMCreditInqueryResponse(creditAnswer, credit));
    EXPECT_EQ(credit.mid(232), creditAnswer.mid(2, 8));
    EXPECT_EQ(credit.left(232), QByteArray(232, '\xEE'));
    EXPECT_FALSE(protocol.analysisEGMCreditInqueryResponse(payloadOf(hex("0209"), 26), credit));

    bool enabled = true;
    // 05 is accepted and means not enabled, as 01 is the value that enables.
    ASSERT_TRUE(protocol.analysisEGMDisablePollInqueryResponse(hex("0209 05"), enabled));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(protocol.analysisEGMDisablePollInqueryResponse(hex("0209 01"), enabled));
    EXPECT_TRUE(enabled);
    // Both refused payloads carry 00, which would have cleared the flag, so its staying true
    // proves they wrote nothing.
    EXPECT_FALSE(protocol.analysisEGMDisablePollInqueryResponse(hex("0208 00"), enabled));
    EXPECT_FALSE(protocol.analysisEGMDisablePollInqueryResponse(hex("0209 00 00"), enabled));
    EXPECT_TRUE(enabled);
}

} // namespace
