// The poll and select frames, the block check and the data message checks.
#include "mksframes.h"

#include <gtest/gtest.h>

using namespace Mks;

namespace {

// A data message for parameter `parameter` holding `value`, with its check.
QByteArray dataMessage(const QByteArray &parameter, const QByteArray &value)
{
    // The value starts at offset 8, after STX, the bang, four parameter digits and two zeros, so
    // the message for 001A = 250 is 13 bytes long.
    return Stx + QByteArray("!") + parameter + "00" + value + Etx + blockCheck(parameter, value);
}

} // namespace

// The first two characters are not checked, which is why XX7 passes. The rest must be one to four
// hex digits and is padded with zeros; no digits, a fifth digit, a G or a sign is refused.
TEST(MksFrames, AddressesGiveTheParameterInFourUpperCaseDigits)
{
    const struct
    {
        const char *address;
        bool ok;
        const char *parameter;
    } cases[] = {
        {"PV1A", true, "001A"}, {"pv1a", true, "001A"}, {"SPffff", true, "FFFF"}, {"XX7", true, "0007"},
        {"PV", false, ""},      {"PV1G", false, ""},    {"PV12345", false, ""},   {"PV-1", false, ""},
    };
    for (const auto &c : cases) {
        // The preset shows that a refused address leaves the output parameter untouched.
        QByteArray parameter = "keep";
        EXPECT_EQ(parameterOf(QLatin1String(c.address), parameter), c.ok) << c.address;
        EXPECT_EQ(parameter, c.ok ? QByteArray(c.parameter) : QByteArray("keep")) << c.address;
    }
}

TEST(MksFrames, APollIsEotStationBangParameterZerosEnq)
{
    // The literal is split after the 04 because a hex escape would otherwise swallow the station
    // digits that follow it.
    EXPECT_EQ(pollRequest(11, "001A"), QByteArray("\x04" "11!001A00\x05"));
    EXPECT_EQ(pollRequest(11, "001A").size(), 11);
    EXPECT_EQ(pollRequest(3, "0100"), QByteArray("\x04" "3!010000\x05"));
}

TEST(MksFrames, ASelectCarriesTheDecimalValueAndTheBlockCheckFromTheBang)
{
    const QByteArray frame = selectRequest(11, "001A", 250);
    EXPECT_EQ(frame, QByteArray("\x04" "11\x02!001A00250\x03\x65"));
    // XOR from the bang through ETX: 0x21 for the bang, 0x70 for 001A, nothing for the two zeros,
    // 0x37 for 250 and 0x03 for ETX give 0x65.
    EXPECT_EQ(blockCheck("001A", "250"), char(0x65));
    EXPECT_EQ(selectRequest(1, "0002", -5), QByteArray("\x04" "1\x02!000200-5\x03") + blockCheck("0002", "-5"));
}

// A receive that takes no more bytes than are due never reads past the
// message's end, whatever its length.
TEST(MksFrames, TheBytesDueNeverReachPastTheMessagesEnd)
{
    // Seven bytes make the shortest message, the empty answer that ends in EOT. If a zero stands
    // there instead, at least ETX and the check byte are still to come, so 2 are due until ETX is
    // held. A full buffer ends the receive even without ETX.
    const struct
    {
        QByteArray held;
        int due;
    } cases[] = {
        {QByteArray(), 7},
        {"\x02!001A", 1},
        {"\x02!001A\x04", 0},
        {"\x02!001A0", 2},
        {"\x02!001A00", 2},
        {"\x02!001A00250", 2},
        {"\x02!001A00250\x03", 1},
        {"\x02!001A00250\x03\x65", 0},
        {QByteArray(ReplySize, '1'), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bytesDue(c.held), c.due) << c.held.toHex().constData();
    // Read by what is due, every message ends the receive at its last byte.
    for (const QByteArray &message : {dataMessage("001A", ""), dataMessage("001A", "7"), dataMessage("001A", "250"),
                                      dataMessage("001A", "-2147483648"), QByteArray("\x02!001A\x04")}) {
        QByteArray held;
        while (const int due = bytesDue(held)) {
            // This check has to be fatal: past the end mid() returns nothing, so held would stop
            // growing and the loop would not end. For 250 the steps are 7, 2, 2 and 2 bytes.
            ASSERT_LE(held.size() + due, message.size()) << message.toHex().constData();
            held += message.mid(held.size(), due);
        }
        EXPECT_EQ(held, message);
    }
}

TEST(MksFrames, DataMessagesAreCheckedBeforeTheirValueCounts)
{
    const QByteArray good = dataMessage("001A", "250");
    QByteArray badCheck = good;
    badCheck[badCheck.size() - 1] = char(badCheck.at(badCheck.size() - 1) ^ 0x01);
    // A refused reply must leave the preset 7 in value. The 001B and 2x0 messages carry matching
    // check bytes, so only the address or the digits can be the reason for refusal.
    const struct
    {
        QByteArray reply;
        const char *error;
        qint32 value;
    } cases[] = {
        {good, "", 250},
        {dataMessage("001A", "-42"), "", -42},
        {dataMessage("001A", "-2147483648"), "", -2147483647 - 1},
        {QByteArray("\x02!001A\x04"), "", 0},
        {QByteArray(), "Device not connect..", 7},
        {QByteArray("X!001A00250\x03\x65"), "invalid read format", 7},
        {QByteArray("\x02?001A00250\x03\x65"), "invalid read format", 7},
        {dataMessage("001B", "250"), "invalid read address", 7},
        {QByteArray("\x02!001A0\x03\x21"), "invalid read format", 7},
        {badCheck, "BCC value error", 7},
        {good.left(good.size() - 1), "BCC value error", 7},
        {dataMessage("001A", "2x0"), "data error", 7},
        {dataMessage("001A", ""), "data error", 7},
    };
    for (const auto &c : cases) {
        qint32 value = 7;
        EXPECT_EQ(parseDataReply(c.reply, "001A", value).toStdString(), c.error) << c.reply.toHex().constData();
        EXPECT_EQ(value, c.value) << c.reply.toHex().constData();
    }
}

// The check byte of P0000 = -29 is EOT: the value counts, not the empty
// answer's zero.
TEST(MksFrames, ACheckByteThatIsEotIsNoEmptyAnswer)
{
    // The bang gives 0x21, the zeros cancel out, -29 gives 0x26 and ETX 0x03, which XOR to 0x04.
    const QByteArray message = dataMessage("0000", "-29");
    ASSERT_EQ(message.back(), Eot);
    EXPECT_EQ(bytesDue(message), 0);
    qint32 value = 7;
    EXPECT_EQ(parseDataReply(message, "0000", value), QString());
    EXPECT_EQ(value, -29);
}
