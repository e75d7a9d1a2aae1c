// The RN and WN requests of the DMC50 driver and the checks of a reply, on
// byte vectors worked out by hand.
#include "cplframes.h"
#include "dmc50cpl.h"
#include "yamataketesting.h"

#include <QVector>

#include <gtest/gtest.h>

namespace {

// The size told to the packer is separate from the real buffer, so a test can claim too little
// room without risking an overrun. A returned length of 0, the refusal, comes out as an empty
// array.
QByteArray packRN(quint8 station, const QVector<quint32> &addresses, int size = CPL_BUFFER_SIZE)
{
    QByteArray buffer(CPL_BUFFER_SIZE, '\0');
    return buffer.left(CplPackRNCmd(buffer.data(), size, station, 0, addresses.constData(), addresses.size()));
}

QByteArray packWN(quint8 station, const QVector<CplAddrArg> &pairs)
{
    QByteArray buffer(CPL_BUFFER_SIZE, '\0');
    return buffer.left(CplPackWNCmd(buffer.data(), buffer.size(), station, 0, pairs.constData(), pairs.size()));
}

// Takes read and write replies alike: a count of -1 in `values` asks for the checks of a write
// reply.
QString readFault(const QByteArray &reply, quint8 station = 1, int values = 1)
{
    return Dmc50Reply::fault(reply.constData(), reply.size(), station, values);
}

// `frame` with a digit where its ETX stands, its checksum made right again.
QByteArray withoutEtx(QByteArray frame)
{
    // ETX is followed by two checksum digits, CR and LF, which puts it five bytes from the end.
    // The sum is made anew over the changed byte; otherwise the checksum check could report the
    // frame and the missing ETX would go untested.
    const int etx = frame.size() - 5;
    frame[etx] = '0';
    return frame.replace(etx + 1, 2, Cpl::checksumText(frame.left(etx + 1)));
}

} // namespace

// The literal is split after \x02 and \x03 because a hexadecimal escape swallows every hexadecimal
// digit that follows it: \x03C1 would be one escape.
TEST(Dmc50Cpl, TheRNRequestOfOneAddressIsTheHandWorkedFrame)
{
    // 21 bytes from STX to ETX add up to 0x3F; their complement is C1.
    EXPECT_EQ(packRN(1, {0x2016}), QByteArray("\x02" "0100XRN00LL00002016\x03" "C1\r\n"));
    EXPECT_EQ(packRN(0xAB, {0x00101000, 0xFFFFFFFF}), cplFrame("AB00XRN00LL00101000FFFFFFFF"));
}

TEST(Dmc50Cpl, TheWNRequestCarriesAddressAndValuePairs)
{
    // Each pair is eight digits of address and eight of value, so 200 for 0x2014 becomes 00002014
    // 000000C8.
    EXPECT_EQ(packWN(3, {{0x2012, 1}, {0x2014, 200}}), cplFrame("0300XWN00LL0000201200000001000020140000" "00C8"));
}

// Both limits meet at the same length: 12 bytes up to and including LL, 400 of data (50 addresses
// of 8 digits or 25 pairs of 16) and 5 from ETX to LF.
TEST(Dmc50Cpl, TheLargestRequestsAre417BytesAndLongerOnesAreNotPacked)
{
    QVector<quint32> addresses(CPL_MAX_NUM_OF_ADDRESSES);
    QVector<CplAddrArg> pairs(CPL_WN_MAX_NUM_OF_ARGS);
    for (int i = 0; i < addresses.size(); ++i)
        addresses[i] = 0x00101000 + quint32(i);
    for (int i = 0; i < pairs.size(); ++i)
        pairs[i] = {0x1A00 + quint32(i), quint32(i) * 0x01010101u};
    const QByteArray rn = packRN(1, addresses);
    const QByteArray wn = packWN(1, pairs);
    EXPECT_EQ(rn.size(), CPL_MAX_REQUEST_SIZE);
    EXPECT_EQ(wn.size(), CPL_MAX_REQUEST_SIZE);
    EXPECT_EQ(rn.mid(12, 16), QByteArray("0010100000101001"));
    // The last pair, index 24, starts after 24 pairs of 16 digits. Its address is 0x1A00 + 24 =
    // 0x1A18 and its value 24 x 0x01010101 = 0x18181818.
    EXPECT_EQ(wn.mid(12 + 16 * 24, 16), QByteArray("00001A1818181818"));
    // The reply check also serves for a request, since both are summed from STX through ETX.
    EXPECT_TRUE(CplCheckReplyChecksum(rn.constData(), rn.size()));

    // One address or pair too many, an empty list and a buffer one byte too small each yield
    // nothing, never a shortened frame.
    EXPECT_EQ(packRN(1, addresses + QVector<quint32>{1}).size(), 0);
    EXPECT_EQ(packWN(1, pairs + QVector<CplAddrArg>{{1, 1}}).size(), 0);
    EXPECT_EQ(packRN(1, {}).size(), 0);
    EXPECT_EQ(packRN(1, addresses, CPL_MAX_REQUEST_SIZE - 1).size(), 0);
}

TEST(Dmc50Cpl, TheChecksumOfAReplyIsTakenInEitherCase)
{
    const QByteArray upper = cplFrame("0100X00000000C8");
    QByteArray lower = cplFrame("0100X000000ABCD");
    // The checksum must hold a letter, or lower-casing it would change nothing and the test would
    // prove nothing. Here the sum ends in 0x48, which gives B8.
    ASSERT_TRUE(lower.mid(lower.size() - 4, 2).toLower() != lower.mid(lower.size() - 4, 2));
    lower.replace(lower.size() - 4, 2, lower.mid(lower.size() - 4, 2).toLower());
    EXPECT_TRUE(CplCheckReplyChecksum(upper.constData(), upper.size()));
    EXPECT_TRUE(CplCheckReplyChecksum(lower.constData(), lower.size()));
    EXPECT_EQ(readFault(lower), QString());
    QByteArray wrong = upper;
    wrong[wrong.size() - 3] = wrong.at(wrong.size() - 3) == '0' ? '1' : '0';
    EXPECT_FALSE(CplCheckReplyChecksum(wrong.constData(), wrong.size()));
}

// Where a reply could fail in several ways, the order of the checks decides the text. The altered
// digit at index 9 leaves well-formed data, so only the checksum gives it away, while the frames
// without ETX have a matching checksum and must be caught by their shape. Reads put "read: "
// before "packet loss"; writes do not.
TEST(Dmc50Cpl, EveryFaultOfAReplyHasItsText)
{
    const struct
    {
        QByteArray reply;
        int values; // -1: a write reply
        const char *fault;
    } cases[] = {
        {QByteArray(), 1, "DMC50 no response"},
        {QByteArray(), -1, "DMC50 no response"},
        {cplReply().left(12), 1, "read: packet loss"},
        {cplReply().left(12), -1, "packet loss"},
        {cplReply("00000001").replace(9, 1, "2"), 1, "checksum error"},
        {cplReply("00000001", "00", "02"), 1, "invalid station id from DMC50"},
        {cplReply(QByteArray(), "00", "02"), -1, "invalid station id from DMC50"},
        {cplReply(QByteArray(), "05"), 1, "end code 05H"},
        {cplReply(QByteArray(), "4A"), -1, "end code 4AH"},
        // An end code that is no number is no normal end.
        {cplReply("00000001", "0Z"), 1, "end code 0ZH"},
        // A value for each address asked, or none is taken.
        {cplReply("00000001"), 2, "read: packet loss"},
        {cplReply("0000000100000002"), 1, "read: packet loss"},
        {cplReply("0000000G"), 1, "read: packet loss"},
        // The frame is whole: its ETX before the checksum.
        {withoutEtx(cplReply("00000001")), 1, "read: packet loss"},
        {withoutEtx(cplReply()), -1, "packet loss"},
        // A write's answer is the envelope alone: a read's reply is none.
        {cplReply("00000001"), -1, "packet loss"},
        {cplReply("0"), -1, "packet loss"},
        {cplReply("00000001"), 1, ""},
        {cplReply(), -1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readFault(c.reply, 1, c.values), QLatin1String(c.fault)) << c.reply.toStdString();
}

TEST(Dmc50Cpl, ValuesAreTheEightDigitGroupsInRequestOrder)
{
    const QByteArray reply = cplReply("000000C8FFFFFFFE0001e240");
    // value() is given no length, so the reply has to pass fault() with the same count of values
    // before any index is read.
    ASSERT_EQ(readFault(reply, 1, 3), QString());
    EXPECT_EQ(Dmc50Reply::value(reply.constData(), 0), 200u);
    EXPECT_EQ(Dmc50Reply::value(reply.constData(), 1), 0xFFFFFFFEu);
    EXPECT_EQ(Dmc50Reply::value(reply.constData(), 2), 123456u);
}

// The read prefix ends in a colon and the write prefix directly in the address, so the fault text
// follows without a gap. Stations are shown in decimal, addresses as eight hexadecimal digits.
TEST(Dmc50Cpl, ErrorTextsBeginWithTheExchangesPrefix)
{
    EXPECT_EQ(Dmc50Reply::readPrefix(1, 0x00101000) + readFault(cplReply(QByteArray(), "05")),
              QStringLiteral("read station id#1 start address 00101000:end code 05H"));
    EXPECT_EQ(Dmc50Reply::writePrefix(3, 0x2012) + readFault(QByteArray(), 3, -1),
              QStringLiteral("write station id#3 address 00002012DMC50 no response"));
}
