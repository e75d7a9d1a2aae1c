// The MEWTOCOL-COM frame layer: the requests of every command family with
// their BCC, answer checks and data, answer lengths and bit addresses.
#include "mewtocolframe.h"
#include "mewtocoltestframes.h"

#include <QList>

#include <gtest/gtest.h>

TEST(MewtocolFrame, ReadRequestsOfEveryCommandFamily)
{
    // Requests name the first and the last address, so last is first + count - 1: DT 100 with 2
    // words sends 00100 and 00101. The field width sets the limit. DT 99999 with 2 words would end
    // at 100000, six digits in a five-digit field, and WR 9999 with 2 words at 10000 in a
    // four-digit one; both give an empty request.
    const struct
    {
        int station;
        const char *prefix;
        int first;
        int count;
        QByteArray request;
    } cases[] = {
        {1, "DT", 100, 2, "%01#RDD0010000101" "54\r"},
        {1, "dt", 100, 2, "%01#RDD0010000101" "54\r"},
        {238, "FL", 5, 1, mewFrame("%EE#RDF0000500005")},
        {2, "LD", 0, 27, mewFrame("%02#RDL0000000026")},
        {1, "EV", 3, 2, mewFrame("%01#RK00030004")},
        {1, "SV", 10, 1, mewFrame("%01#RS00100010")},
        {1, "WX", 2, 3, mewFrame("%01#RCCX00020004")},
        {1, "wy", 0, 1, mewFrame("%01#RCCY00000000")},
        {1, "X", 0, 1, ""},       // no family
        {1, "W", 0, 1, ""},       // no area letter
        {1, "DT", 99999, 2, ""},  // past the field
        {1, "WR", 9999, 1, mewFrame("%01#RCCR99999999")},
        {1, "WR", 9999, 2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FPPackReadWordsCmd(c.station, c.prefix, c.first, c.count), c.request) << c.prefix << c.first;
    // The BCC is the XOR of all characters before it. Here the paired letters and digits cancel,
    // which leaves 0x25 ^ 0x30 ^ 0x31 ^ 0x23 = 0x07.
    EXPECT_EQ(FPPackRCCCmd(1, 'R', 101, 1), QByteArray("%01#RCCR01010101" "07\r"));
}

TEST(MewtocolFrame, WriteRequestsCarryTheirWordsLowByteFirst)
{
    EXPECT_EQ(FPPackWriteWordsCmd(1, "DT", 100, QByteArray::fromHex("ff00")), mewFrame("%01#WDD0010000100FF00"));
    // Four bytes are two words, so the range runs from 0001 to 0002 and the data keeps the byte
    // order it was given in.
    EXPECT_EQ(FPPackWriteWordsCmd(1, "WR", 1, QByteArray::fromHex("34127856")), mewFrame("%01#WCCR000100023412" "7856"));
    EXPECT_EQ(FPPackWriteWordsCmd(1, "wr", 1, QByteArray::fromHex("0100")), mewFrame("%01#WCCr000100010100"));
    EXPECT_EQ(FPPackWriteWordsCmd(1, "SV", 4, QByteArray::fromHex("e803")), mewFrame("%01#WS00040004E803"));
    EXPECT_EQ(FPPackWriteWordsCmd(1, "EV", 4, QByteArray::fromHex("0a00")), mewFrame("%01#WK000400040A00"));
    // Each contact takes its area letter, three decimal digits for the word, one hexadecimal digit
    // for the bit and the new state: R, 101, 0, 1.
    EXPECT_EQ(FPPackWriteBitsCmd(1, {{'R', 101, 0, true}}), QByteArray("%01#WCP1R10101" "11\r"));
    // Bit 15 is sent as F, so word 5, bit 15, off becomes Y005F0.
    EXPECT_EQ(FPPackWriteBitsCmd(1, {{'Y', 5, 15, false}, {'Y', 6, 0, true}}), mewFrame("%01#WCP2Y005F0Y00601"));
    // Word 1000 does not fit the three digits of the contact's word field, so no request is made.
    EXPECT_EQ(FPPackWriteBitsCmd(1, {{'R', 1000, 0, true}}), QByteArray());
}

TEST(MewtocolFrame, AnswersChecksDataAndLengths)
{
    const QByteArray answer = mewFrame("%01$RD63000400");
    EXPECT_TRUE(FPCheckBCC(answer.constData(), answer.size()));
    QByteArray wrong = answer;
    // Changing one data digit, 63 to 64, leaves the old BCC behind, which no longer matches.
    wrong[7] = '4';
    EXPECT_FALSE(FPCheckBCC(wrong.constData(), wrong.size()));
    QByteArray bytes;
    EXPECT_TRUE(FPReadRspToBytes(answer.constData(), answer.size(), bytes));
    EXPECT_EQ(bytes.toHex(), QByteArray("63000400"));
    // The BCC is made over the G, so it matches; only decoding the data as hex digits can reject
    // this answer.
    const QByteArray garbled = mewFrame("%01$RD63G00400");
    EXPECT_FALSE(FPReadRspToBytes(garbled.constData(), garbled.size(), bytes));

    // An answer has 6 characters before the data, 4 for each word, 2 for the BCC and the carriage
    // return: 2 words give 6 + 8 + 3 = 17 and 27 words give 117. A write request has no such
    // length and gives 0.
    EXPECT_EQ(FPGetReadWordsRspLen(FPPackReadWordsCmd(1, "DT", 100, 2)), 17);
    EXPECT_EQ(FPGetReadWordsRspLen(FPPackReadWordsCmd(1, "WX", 0, 27)), 117);
    EXPECT_EQ(FPGetReadWordsRspLen(FPPackReadWordsCmd(1, "EV", 0, 3)), 21);
    EXPECT_EQ(FPGetReadWordsRspLen(FPPackReadWordsCmd(1, "SV", 7, 1)), 13);
    EXPECT_EQ(FPGetReadWordsRspLen(FPPackWriteBitsCmd(1, {{'R', 1, 0, true}})), 0);
    EXPECT_EQ(Mewtocol::MaxReadWords, 27);
}

TEST(MewtocolFrame, BitAddressesGiveAreaWordAndBit)
{
    // Timer and counter contacts do not belong to a word: they give 65535 as the word and their
    // whole number as the bit. That number is decimal, so T1A fails although A is a valid bit
    // digit for R.
    const struct
    {
        const char *address;
        bool ok;
        char area;
        int word;
        int bit;
    } cases[] = {
        {"R101A", true, 'R', 101, 10}, {"Y5", true, 'Y', 0, 5},     {"x1f", true, 'X', 1, 15},
        {"L0", true, 'L', 0, 0},       {"T300", true, 'T', 65535, 300}, {"c7", true, 'C', 65535, 7},
        {"D100", false, 0, 0, 0},      {"R", false, 0, 0, 0},        {"RZ", false, 0, 0, 0},
        {"R1G", false, 0, 0, 0},       {"T1A", false, 0, 0, 0},      {"", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        char area = 0;
        // Word and bit start at -1, which no case expects, so a parser that reports success
        // without filling them in fails.
        int word = -1;
        int bit = -1;
        ASSERT_EQ(FPParseBitAddress(QLatin1String(c.address), area, word, bit), c.ok) << c.address;
        // After a refused address the outputs are not looked at, so nothing is promised about
        // them.
        if (c.ok) {
            EXPECT_EQ(area, c.area) << c.address;
            EXPECT_EQ(word, c.word) << c.address;
            EXPECT_EQ(bit, c.bit) << c.address;
        }
    }
}
