// The MR-J4-A frame layer: station characters, requests and their sum,
// and the reply checks in their order with their texts.
#include "mrj4frame.h"
#include "mrj4testframes.h"

#include <gtest/gtest.h>

namespace {

// Both arguments are evaluated before the QByteArray constructor copies from buf, so the request
// is already packed when the copy is made. A returned length of 0 gives an empty array.
QByteArray readRequest(int station, unsigned char command, unsigned char dataNo)
{
    char buf[MrJ4::BufferSize];
    return QByteArray(buf, J4APackReadCmd(buf, station, command, dataNo));
}

// The result is the error text, empty when the reply passes. expectedLength counts the whole
// frame: six bytes plus the data characters, so 10 for a word, 14 for a double word and 18 for a
// value field.
QString check(const QByteArray &reply, unsigned char station, int expectedLength)
{
    return J4ACheckReply(reply.constData(), reply.size(), station, expectedLength);
}

} // namespace

TEST(MrJ4Frame, StationCharactersRunFromZeroToV)
{
    // The characters count in base 32: the digits cover 0 to 9, then 10 is 'A' and 31 is 'A' + 21
    // = 'V'. From 32 on there is no character and the result is '\0'.
    const struct
    {
        int station;
        char character;
    } cases[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {15, 'F'}, {31, 'V'}, {32, '\0'}, {255, '\0'}};
    for (const auto &c : cases) {
        EXPECT_EQ(J4AStationIdToChar(static_cast<unsigned char>(c.station)), c.character) << c.station;
        // The way back is tested only where a character exists; '\0' itself has to give NoStation,
        // as the loop below expects.
        if (c.character) {
            EXPECT_EQ(J4AStationIdFromChar(c.character), c.station) << c.station;
        }
    }
    // These sit just outside the accepted ranges: '/' and ':' are the ASCII neighbours of '0' and
    // '9', and 'W' follows 'V'. Lower case is not folded, so 'a' is no station 10.
    for (const char other : {'a', 'v', 'W', 'Z', ' ', '\0', '/', ':'})
        EXPECT_EQ(J4AStationIdFromChar(other), MrJ4::NoStation) << int(other);
}

TEST(MrJ4Frame, ReadRequestsAreTenBytesWithTheSumOfStationToEtx)
{
    // The first byte, 0x01, is left out of the sum: 0x30 + 0x30 + 0x32 + 0x02 + 0x30 + 0x30 + 0x03
    // = 0xF7, sent as the characters "F7". The literal is split because a hex escape would
    // otherwise swallow the digits after it.
    EXPECT_EQ(readRequest(0, 0x02, 0x00), QByteArray("\x01" "002\x02" "00\x03" "F7"));
    EXPECT_EQ(readRequest(10, 0x01, 0x85), j4Request('A', "01", "85"));
    EXPECT_EQ(readRequest(31, 0x35, 0xA9), j4Request('V', "35", "A9"));
    // One start byte, one station character, two command characters, STX, two data number
    // characters, ETX and two sum characters make 10.
    EXPECT_EQ(readRequest(31, 0x35, 0xA9).size(), 10);
}

TEST(MrJ4Frame, WriteRequestsCarryFourOrTwelveDataCharacters)
{
    char buf[MrJ4::BufferSize];
    // The data characters come on top of the 10 bytes of a read request: 10 + 4 = 14 here, and 10
    // + 12 = 22 for the longer write below.
    int length = J4APackWriteCmd(buf, 1, 0x85, 0x00, "0005");
    EXPECT_EQ(QByteArray(buf, length), j4Request('1', "85", "00", "0005"));
    EXPECT_EQ(length, 14);
    length = J4APackWriteCmd(buf, 2, 0x94, 0x19, "00020000007D");
    EXPECT_EQ(QByteArray(buf, length), j4Request('2', "94", "19", "00020000007D"));
    EXPECT_EQ(length, 22);
    // This overload takes raw bytes and prints each as two hexadecimal characters, so two bytes
    // fill the four-character data field as "1EA5".
    unsigned char execute[] = {0x1E, 0xA5};
    length = J4APackWriteCmd(buf, 0, 0x81, 0x00, execute, 2);
    EXPECT_EQ(QByteArray(buf, length), j4Request('0', "81", "00", "1EA5"));
}

TEST(MrJ4Frame, NoRequestIsBuiltForAStationOutsideZeroTo31)
{
    char buf[MrJ4::BufferSize];
    // 256 is here because cutting it to a byte would give 0, a valid station; the range has to be
    // tested on the uncut number. Length 0 is the sign that there is nothing to send.
    for (const int station : {32, 100, 256, -1}) {
        EXPECT_EQ(J4APackReadCmd(buf, station, 0x02, 0x00), 0) << station;
        EXPECT_EQ(J4APackWriteCmd(buf, station, 0x8B, 0x00, "0001"), 0) << station;
    }
}

TEST(MrJ4Frame, RepliesAreCheckedInOrderWithTheirTexts)
{
    QByteArray lowerSum = j4Reply('0', "1234");
    lowerSum.replace(lowerSum.size() - 2, 2, lowerSum.right(2).toLower());
    // With a sum of digits only, toLower() would change nothing and the lower-case row would test
    // a good reply.
    ASSERT_NE(lowerSum, j4Reply('0', "1234")) << "the sum must have a letter";
    QByteArray badSum = j4Reply('0', "1234");
    // The replacement is still a hexadecimal digit, so the reply stays well formed and only the
    // sum's value is wrong.
    badSum[badSum.size() - 1] = badSum.at(badSum.size() - 1) == '0' ? '1' : '0';
    // At 32 bytes this is longer than the 18 expected, so the refusal comes from the missing ETX
    // and not from a short reply.
    const QByteArray noEtx = QByteArray(1, '\x02') + QByteArray(31, '0');

    const struct
    {
        const char *name;
        QByteArray reply;
        unsigned char station;
        // The error character is judged before the length: the "E" row expects 10 bytes, gets six,
        // and still has to report "Command error". With 0 the length is not compared, so a write
        // reply carrying data passes.
        int expectedLength; // 0: a write
        const char *error;  // empty: passes
    } cases[] = {
        {"nothing", {}, 0, 10, "no response from servo"},
        {"five bytes", j4Reply('0').left(5), 0, 0, "packet loss"},
        {"one byte", "\x02", 0, 0, "packet loss"},
        {"no ETX", noEtx, 0, 18, "packet loss"},
        {"cut", j4Reply('0', "0016").left(8), 0, 10, "packet loss"},
        {"no STX", j4Reply('0', "0016").mid(1).prepend(' '), 0, 10, "invalid response"},
        {"lower-case sum", lowerSum, 0, 10, "checksum error"},
        {"wrong sum", badSum, 0, 10, "checksum error"},
        {"another station", j4Reply('1', "1234"), 0, 10, "invalid station id from servo"},
        {"lower-case station", j4Reply('a', "1234"), 10, 10, "invalid station id from servo"},
        {"station 10", j4Reply('A', "1234"), 10, 10, ""},
        {"B", j4Reply('0', {}, 'B'), 0, 0, "Parity error"},
        {"b", j4Reply('0', {}, 'b'), 0, 0, "Parity error"},
        {"C", j4Reply('0', {}, 'C'), 0, 0, "Checksum error"},
        {"D", j4Reply('0', {}, 'D'), 0, 0, "Character error"},
        {"E", j4Reply('0', {}, 'E'), 0, 10, "Command error"},
        {"F", j4Reply('0', {}, 'F'), 0, 0, "Data No. error"},
        {"f", j4Reply('0', {}, 'f'), 0, 0, "Data No. error"},
        {"G", j4Reply('0', {}, 'G'), 0, 0, "Unknown error"},
        {"a", j4Reply('0', {}, 'a'), 0, 0, ""},
        {"six bytes, a write", j4Reply('3'), 3, 0, ""},
        {"six bytes, a read", j4Reply('3'), 3, 10, "invalid response length"},
        {"a word for a value", j4Reply('0', "1234"), 0, 18, "invalid response length"},
        {"a word", j4Reply('0', "12aF"), 0, 10, ""},
        {"a double word", j4Reply('0', "0000FFFF"), 0, 14, ""},
        {"a value", j4Reply('0', "0020FFFFFF9C"), 0, 18, ""},
        {"not hexadecimal", j4Reply('0', "12G4"), 0, 10, "invalid response"},
        {"value not hexadecimal", j4Reply('0', "0020FFFFFG9C"), 0, 18, "invalid response"},
        {"format not hexadecimal", j4Reply('0', "00 0FFFFFF9C"), 0, 18, "invalid response"},
        {"a write reply with data", j4Reply('0', "1234"), 0, 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(c.reply, c.station, c.expectedLength), QLatin1String(c.error)) << c.name;
}

TEST(MrJ4Frame, ValueFieldsCarryTheirDecimalPointInTheFormat)
{
    J4AValueField field{0, 0};
    // The first four characters are the format and the last eight a signed 32-bit number in two's
    // complement: 0xFFFFFF9C is -100.
    ASSERT_TRUE(J4AParseValueField("0020FFFFFF9C", field));
    EXPECT_EQ(field.format, 0x20u);
    EXPECT_EQ(field.value, -100);
    // The same format holds two codes in different digits: in 0x0020 the status code is the second
    // digit from the right, 2, and the parameter code is the last one, 0.
    EXPECT_EQ(field.statusPointCode(), 2);
    EXPECT_EQ(field.parameterPointCode(), 0);
    // Code 2 means one decimal, so -100 becomes -10.0. Code 3, used below, means two, so 0x64 =
    // 100 becomes 1.0.
    EXPECT_DOUBLE_EQ(field.scaled(2), -10.0);
    ASSERT_TRUE(J4AParseValueField("000300000064", field));
    EXPECT_EQ(field.parameterPointCode(), 3);
    EXPECT_DOUBLE_EQ(field.scaled(3), 1.0);
    EXPECT_FALSE(J4AParseValueField("0003000000x4", field));
}
