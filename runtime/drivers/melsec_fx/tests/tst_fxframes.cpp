// The frame layer of the FX programming port: the FX2N requests, the sum,
// the expected reply length, the reply and acknowledgement checks and the
// decoding of reply data.
#include "fx2nframes.h"
#include "fxtestframes.h"

#include <gtest/gtest.h>

namespace {

// The sum is passed in as text instead of being computed, so the frame builders are compared with
// written-out values and not with a second calculation.
QByteArray framed(const char *text, const char *sum)
{
    // ETX is a separate character because a hex escape takes in every hex digit that follows:
    // "\x03CE" would not be ETX and CE.
    return QByteArray("\x02") + text + '\x03' + sum;
}

// A reply as the receive buffer holds it: the bytes and a zero behind them.
struct Received
{
    // The size is taken from the bytes alone. The closing zero is there for functions that get
    // just a pointer and must find an end, and it must not count as received.
    explicit Received(const QByteArray &bytes) : buffer(bytes + '\0'), size(unsigned(bytes.size())) {}
    QByteArray buffer;
    unsigned size;
};

} // namespace

TEST(FxFrames, RequestsOfTheFx2nCommandSet)
{
    EXPECT_EQ(FX2NBuildReadBytesCmd(0x4000, 0, 2), framed("E00400002", "CE"));
    // The offset is given in bytes and added to the base, so register 100 is 0xC8.
    EXPECT_EQ(FX2NBuildReadBytesCmd(0x4000, 0xC8, 4), framed("E0040C804", "EB"));
    EXPECT_EQ(FX2NBuildWriteBytesCmd(0x4000, 0, 2, FX2NConvertBytesToStr("\x5C\x2A")),
              framed("E104000025C2A", "BA"));
    EXPECT_EQ(FX2NBuildWriteBitCmd(0x0C05, true), framed("E7050C", "57"));
    EXPECT_EQ(FX2NBuildWriteBitCmd(0x0C05, false), fxTestFrame("E8050C"));
    EXPECT_EQ(FX2NBuildWriteBitCmd(0x0E02, true), fxTestFrame("E7020E"));
    // Bits 5 to 12 of the area at 0x0240 lie in its first two bytes.
    EXPECT_EQ(FX2NBuildReadBitsCmd(0x0240, 5, 8), fxTestFrame("E00024002"));
    // Bit 15 lies in byte 1, so the address moves on to 0x0241 and one byte is enough.
    EXPECT_EQ(FX2NBuildReadBitsCmd(0x0240, 15, 1), fxTestFrame("E00024101"));
}

// Both the result and the frame keep the low eight bits only: E00400002 with its ETX adds up to
// 0x1CE and gives CE. STX is left out and ETX is included.
TEST(FxFrames, SumRunsFromAfterStxToEtx)
{
    EXPECT_EQ(FX2NGetCheckSum(framed("E00400002", "CE").constData()), 0xCEu);
    // It stops at the first ETX or zero byte.
    EXPECT_EQ(FX2NGetCheckSum("\x02" "5C2A\x03" "EE"), 0xEEu);
    // With no ETX the closing zero of the text ends the sum, so the argument must be
    // zero-terminated.
    EXPECT_EQ(FX2NGetCheckSum("\x02" "AB"), unsigned('A' + 'B'));
}

// The four extra bytes are STX, ETX and two sum digits. The count is taken from the request
// itself, so 62 bytes give 128.
TEST(FxFrames, ExpectedReplyIsTwiceTheCountAndFour)
{
    EXPECT_EQ(FX2NGetExpectRxBytes(FX2NBuildReadBytesCmd(0x4000, 0, 2)), 8);
    EXPECT_EQ(FX2NGetExpectRxBytes(FX2NBuildReadBytesCmd(0x4000, 0, 62)), 128);
    EXPECT_EQ(FX2NGetExpectRxBytes(FX2NBuildReadBytesCmd(0x0C00, 0, 1)), 6);
}

// Words and double words are not swapped: the low byte stays first, as the device stores it, and
// all three functions turn each byte into two digits where it stands.
TEST(FxFrames, DataTextsAreTheBytesInOrder)
{
    EXPECT_EQ(FX2NConvertBytesToStr(QByteArray::fromHex("5c2a01")), QByteArray("5C2A01"));
    EXPECT_EQ(FX2NConvertWordsToStr(QByteArray::fromHex("5c2a0001")), QByteArray("5C2A0001"));
    EXPECT_EQ(FX2NConvertDWordsToStr(QByteArray::fromHex("4c3d2e1f")), QByteArray("4C3D2E1F"));
}

// Decoding takes just the buffer, with no size and no error result, so fxCheckReadReply() has to
// pass first. EE contains letters, which makes the lower-case variant a real difference.
TEST(FxFrames, AGoodReplyPassesInEitherCaseAndDecodes)
{
    for (const QByteArray &reply : {framed("5C2A", "EE"), framed("5C2A", "ee")}) {
        const Received received(reply);
        EXPECT_EQ(fxCheckReadReply(received.buffer.constData(), received.size, 8), FxReadReply::Good);
        EXPECT_EQ(FX2NConvertRxDataToBytes(received.buffer.constData()), QByteArray::fromHex("5c2a"));
        EXPECT_EQ(FX2NConvertRxDataToWords(received.buffer.constData()), QByteArray::fromHex("5c2a"));
    }
    const Received dword(fxTestReply(QByteArray::fromHex("4c3d2e1f")));
    EXPECT_EQ(fxCheckReadReply(dword.buffer.constData(), dword.size, 12), FxReadReply::Good);
    EXPECT_EQ(FX2NConvertRxDataToDWords(dword.buffer.constData()), QByteArray::fromHex("4c3d2e1f"));
}

// The length is judged first: a lone NAK is WrongLength, and NAK counts as Refused only in a reply
// of the expected 8 bytes. A reply of proper length with a matching sum is still Malformed if its
// data holds a G or an ETX.
TEST(FxFrames, RepliesThatAreNoValue)
{
    const struct
    {
        QByteArray reply;
        // The whole reply in bytes, as FX2NGetExpectRxBytes() gives it: 8 for two data bytes.
        unsigned expected;
        FxReadReply result;
        const char *text;
    } cases[] = {
        {QByteArray(), 8, FxReadReply::NoReply, "PLC not connect"},
        {framed("5C2A", "EF"), 8, FxReadReply::BadSum, "checksum error"},
        {framed("5C2A", "E?"), 8, FxReadReply::BadSum, "checksum error"},
        // A lone NAK is not of the expected length.
        {QByteArray("\x15"), 8, FxReadReply::WrongLength, "invalid response"},
        {QByteArray("\x15" "0000000"), 8, FxReadReply::Refused, "invalid command to PLC"},
        {framed("5C2A", "EE").left(7), 8, FxReadReply::WrongLength, "invalid response"},
        {framed("5C2A00", "EE"), 8, FxReadReply::WrongLength, "invalid response"},
        {QByteArray("X5C2A\x03" "EE"), 8, FxReadReply::Malformed, "invalid response"},
        {QByteArray("\x02" "5C2AEE\x03"), 8, FxReadReply::Malformed, "invalid response"},
        // Digits that are no hex digits never become data, whatever the sum says.
        {fxTestFrame("5G2A"), 8, FxReadReply::Malformed, "invalid response"},
        {fxTestFrame(QByteArray("5\x03" "2A", 4)), 8, FxReadReply::Malformed, "invalid response"},
    };
    for (const auto &c : cases) {
        const Received received(c.reply);
        const FxReadReply result = fxCheckReadReply(received.buffer.constData(), received.size, c.expected);
        EXPECT_EQ(result, c.result) << c.reply.toHex().constData();
        EXPECT_EQ(fxReadReplyError(result), QLatin1String(c.text)) << c.reply.toHex().constData();
    }
}

// Takes the number of bytes received and the first of them. With a count of zero the byte carries
// no meaning and the result is the text for silence.
TEST(FxFrames, AcknowledgementsOfWritesAndForces)
{
    EXPECT_EQ(fxCheckAck(1, '\x06'), FxAck::Accepted);
    EXPECT_EQ(fxAckError(fxCheckAck(1, '\x15')), QStringLiteral("invalid command to PLC"));
    EXPECT_EQ(fxAckError(fxCheckAck(0, '\0')), QStringLiteral("PLC not connect"));
    EXPECT_EQ(fxAckError(fxCheckAck(1, '\x02')), QStringLiteral("invalid response from PLC"));
}
