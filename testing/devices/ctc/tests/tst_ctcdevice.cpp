// The scripted CTC controller pinned by its binary frames: requests in, the
// exact replies out, and the controller's memory checked on the control
// port.

#include "onaserialline.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The complement of the sum's low byte. For 09 64 00 the sum is 0x6D, so the check is 0xFF - 0x6D
// = 0x92.
quint8 check(const QByteArray &body)
{
    unsigned sum = 0;
    for (char c : body)
        sum += quint8(c);
    return quint8(255 - (sum & 0xFF));
}

// Start byte 01, length, payload, check, end byte FF. The length counts the payload, the check and
// the end byte, so three payload bytes give 05; the check covers the payload alone. A payload over
// 253 bytes would overflow the length byte.
QByteArray request(const QByteArray &payload)
{
    return QByteArray(1, '\x01') + char(payload.size() + 2) + payload + char(check(payload)) + '\xFF';
}

// Replies carry no start byte, so on the wire they are three bytes longer than their code and
// data.
QByteArray reply(const QByteArray &codeAndData)
{
    return char(codeAndData.size() + 2) + codeAndData + char(check(codeAndData)) + '\xFF';
}

// Both are bare codes of 4 bytes on the wire, this one 03 64 9b ff, which is why the tests ask for
// 4 bytes after a write or a bad request.
const QByteArray written = reply(bytes("64"));
const QByteArray refused = reply(bytes("07"));

QByteArray little16(int value)
{
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

QByteArray little32(quint32 value)
{
    return little16(int(value & 0xFFFF)) + little16(int(value >> 16));
}

// Variable requests: the number, the type and the 240 bytes behind them.
QByteArray variableRead(int number, int type)
{
    // With the code, two number bytes and four type bytes before it, the body makes a payload of
    // 247 bytes; a reply of the same layout takes 250 on the wire.
    QByteArray body(240, '\0');
    if (type != 4)
        body[0] = 6;
    return '\x5D' + little16(number) + little32(quint32(type)) + body;
}

QByteArray numberWrite(int number, int type, quint32 value)
{
    QByteArray body(240, '\0');
    body[0] = type == 1 ? 6 : 4;
    // Body offset 16 is byte 24 of a reply, behind the length, the code and the six bytes of
    // number and type.
    body.replace(16, 4, little32(value));
    return '\x5F' + little16(number) + little32(quint32(type)) + body;
}

// `length` is given apart from the text so that a test can claim more than it sends. The text must
// fit the 224 bytes from offset 16 to the end, as a longer one would make the body grow.
QByteArray textWrite(int number, const QByteArray &text, int length)
{
    QByteArray body(240, '\0');
    body.replace(6, 2, little16(length));
    body.replace(16, text.size(), text);
    return '\x5F' + little16(number) + little32(4) + body;
}

// Runs the scripted controller behind a serial line. Tests send through line() and look into the
// memory through device(), so that a wrong reply and a wrong effect on the memory show up apart.
class Ctc : public OnASerialLine
{
protected:
    Ctc()
        : OnASerialLine(QStringLiteral("ctc/ctcdevice.py"))
    {
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    QByteArray ask(const QByteArray &payload, int length) { return line().ask(request(payload), length); }

    QJsonArray texts(int start, int count)
    {
        return device().control({{"op", "get"}, {"area", "SVAR"}, {"start", start}, {"count", count}})["values"].toArray();
    }
};

// Outputs can be reached one by one and through registers: output n is register 1001 + n, so 130
// is NR 1131, and also bit n % 16 of register 10101 + n / 16, so 130 is bit 2 of NR 10109.
TEST_F(Ctc, TheProtocolsVectorsAnswerAsTheyShould)
{
    ASSERT_TRUE(device().set("NR", 100, {10000}));
    EXPECT_EQ(line().ask(bytes("010509640092ff"), 8).toHex(), QByteArray("070a10270000beff"));
    EXPECT_EQ(line().ask(bytes("01090b6b040100000084ff"), 4), written) << "Output130 := 1 on NR 1131";
    EXPECT_EQ(device().get("Output", 130, 1), QList<int>{1});
    EXPECT_EQ(device().get("NR", 10101 + 8, 1), QList<int>{1 << 2});
    EXPECT_EQ(line().ask(bytes("01051300ffedff"), 4), written) << "Flag1 ON is flag index 0";
    EXPECT_EQ(device().get("Flag", 0, 1), QList<int>{1});
    ASSERT_TRUE(device().set("NR", 10102, {1 << 4}));
    EXPECT_EQ(ask(bytes("097627"), 8), reply(bytes("0a10000000"))) << "Output20 is bit 4 of NR 10102";
    ASSERT_TRUE(device().set("NR", 8504, {0x1234}));
    EXPECT_EQ(ask(bytes("093821"), 8), reply(bytes("0a34120000"))) << "Analog_In3 is NR 8504";
    EXPECT_EQ(line().drain(), QByteArray());
}

// Each output in reach becomes (old AND keep) OR set. Outputs 0 to 7 start as 0x5F; keep 0xBF
// leaves 0x1F of it, and set 0xA0 makes that 0xBF. Masks of 16 bytes reach outputs 0 to 127.
TEST_F(Ctc, OutputMasksKeepAndSetTheirOutputs)
{
    ASSERT_TRUE(device().set("Output", 0, {1, 1, 1, 1, 1, 0, 1, 0, 1}));
    ASSERT_TRUE(device().set("Output", 127, {1, 1}));
    QByteArray keep(16, '\xFF');
    QByteArray set(16, '\0');
    keep[0] = char(0xBF);  // Output5 x 3 with 1, 0, 1: bit 6 cleared from the keep mask
    set[0] = char(0xA0);   // and bits 5 and 7 in the set mask
    keep[15] = char(0x7F); // Output127 off
    EXPECT_EQ(ask('\x19' + keep + set, 4), written);
    EXPECT_EQ(device().get("Output", 0, 9), (QList<int>{1, 1, 1, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(device().get("Output", 127, 2), (QList<int>{0, 1})) << "output 128 is out of the masks' reach";
    EXPECT_EQ(device().get("NR", 10101, 1), QList<int>{0x01BF});
    EXPECT_EQ(ask('\x19' + keep + set + '\0', 4), refused) << "a mask request of 34 bytes";
}

TEST_F(Ctc, RegistersFlagsAndTablesAreReadAndWritten)
{
    ASSERT_TRUE(device().set("NR", 65535, {-1}));
    ASSERT_TRUE(device().set("Flag", 255, {1}));
    // The control port numbers table entries in one run, 256 a table, so entry 5 of table 1 is 256
    // + 5; on the wire, table and entry are separate fields.
    ASSERT_TRUE(device().set("Data_Table", 256 + 5, {0x1234, 0xABCD}));
    ASSERT_TRUE(device().set("Data_Table", 63 * 256 + 255, {7}));
    ASSERT_TRUE(device().set("Output", 1023, {1}));
    struct Case { QByteArray payload; QByteArray answer; };
    const Case reads[] = {
        {bytes("09ffff"), bytes("0affffffff")},
        {bytes("09e907"), bytes("0a00000000")},                       // NR 2025: a plain register again
        {bytes("09e807"), bytes("0a01000000")},                       // NR 2024: output 1023
        {bytes("11ff"), bytes("12ff")},
        {bytes("11fe"), bytes("1200")},
        {bytes("3901000502"), bytes("3a023412cdab")},
        {bytes("393f00ff01"), bytes("3a010700")},
    };
    for (const Case &c : reads)
        EXPECT_EQ(ask(c.payload, c.answer.size() + 3).toHex(), reply(c.answer).toHex()) << c.payload.toHex().constData();
    QByteArray entries;
    QList<int> values;
    // 124 entries are the most one write can hold: 5 header bytes and 248 of data make 253, and
    // the length byte then reads 255.
    for (int i = 0; i < 124; ++i) {
        entries += little16(i * 3);
        values << i * 3;
    }
    struct Write { QByteArray payload; const char *area; int start; QList<int> values; };
    const Write writes[] = {
        {bytes("0b102778563412"), "NR", 10000, {0x12345678}},
        {bytes("0bb80bffffffff"), "NR", 3000, {-1}},
        {bytes("0bed0301000000"), "NR", 1005, {1}},
        {bytes("1305ff"), "Flag", 5, {1}},
        {bytes("13ff00"), "Flag", 255, {0}},
        {bytes("3b0200000201000200"), "Data_Table", 512, {1, 2}},
        {bytes("3b3f00fe01ffff"), "Data_Table", 63 * 256 + 254, {0xFFFF}},
        {bytes("3b0300007c") + entries, "Data_Table", 3 * 256, values},
    };
    // Register values come back signed, FFFFFFFF as -1, whereas a table entry of FFFF comes back
    // as 65535.
    for (const Write &w : writes) {
        EXPECT_EQ(ask(w.payload, 4), written) << w.payload.toHex().constData();
        EXPECT_EQ(device().get(w.area, w.start, w.values.size()), w.values) << w.payload.toHex().constData();
    }
    EXPECT_EQ(device().get("Output", 4, 1), QList<int>{1}) << "NR 1005 is output 4";
}

// A read is answered with the payload that would write the same value, except for code 5E in place
// of 5F, so the write helpers also build the expected replies.
TEST_F(Ctc, VariablesAnswerInTheLayoutOfTheirWrites)
{
    ASSERT_TRUE(device().set("NVAR", 2, {0x12345678}));
    ASSERT_TRUE(device().set("FVAR", 1023, {0x3FC00000}));  // 1.5
    const QByteArray nvar = ask(variableRead(2, 1), 250);
    ASSERT_EQ(nvar.size(), 250);
    EXPECT_EQ(nvar, reply(numberWrite(2, 1, 0x12345678).replace(0, 1, "\x5E")));
    EXPECT_EQ(nvar.mid(24, 4), little32(0x12345678)) << "the value in bytes 24 to 27";
    const QByteArray fvar = ask(variableRead(1023, 8), 250);
    EXPECT_EQ(fvar, reply(numberWrite(1023, 8, 0x3FC00000).replace(0, 1, "\x5E")));
    EXPECT_EQ(fvar[8], '\x04');

    EXPECT_EQ(ask(numberWrite(1000, 1, 0xFFFFFFFE), 4), written);
    EXPECT_EQ(device().get("NVAR", 1000, 1), QList<int>{-2});
    EXPECT_EQ(ask(numberWrite(0, 8, 0xC0490FDB), 4), written);
    EXPECT_EQ(device().get("FVAR", 0, 1), QList<int>{int(0xC0490FDB)});

    EXPECT_EQ(ask(textWrite(3, "HELLO", 5), 4), written);
    EXPECT_EQ(texts(3, 1), QJsonArray{"HELLO"});
    EXPECT_EQ(ask(textWrite(255, QByteArray(224, 'x'), 224), 4), written);
    EXPECT_EQ(texts(255, 1), QJsonArray{QString(224, 'x')});
    const QByteArray text = ask(variableRead(3, 4), 250);
    ASSERT_EQ(text.size(), 250);
    EXPECT_EQ(text, reply(textWrite(3, "HELLO", 5).replace(0, 1, "\x5E")));
    EXPECT_EQ(text.mid(14, 2), little16(5)) << "the text length in bytes 14 and 15";
    EXPECT_EQ(text.mid(24, 5), QByteArray("HELLO")) << "the text from byte 24";
    EXPECT_EQ(ask(variableRead(4, 4), 250).mid(14, 2), little16(0)) << "an empty text";
    ASSERT_EQ(device().control({{"op", "set"}, {"area", "SVAR"}, {"start", 7}, {"values", QJsonArray{"AB"}}})["ok"], true);
    EXPECT_EQ(ask(variableRead(7, 4), 250).mid(24, 3), QByteArray("AB\0", 3));
}

// The requests break rules on code, length, index, count or value. The checks at the end read
// memory that some of them aim at, since a refusal alone does not prove that nothing was written.
TEST_F(Ctc, RequestsTheControllerCannotServeAreRefusedAndChangeNothing)
{
    ASSERT_TRUE(device().set("Flag", 0, {1}));
    const QByteArray refusedRequests[] = {
        bytes("07"),
        bytes("096400" "00"),
        bytes("0b1027785634"),
        bytes("1100" "00"),
        bytes("130001"),
        bytes("0bea0302000000"),          // NR 1002 (output 1) := 2
        bytes("3901000000"),              // count 0
        bytes("390100001c"),              // 28 entries
        bytes("39010000" "01" "00"),
        bytes("394000000a"),              // table 64
        bytes("390100f80a"),              // 248 + 10 > 256
        bytes("3b0100000100"),            // one entry, one byte
        bytes("3b010000000000"),          // count 0
        bytes("3b01000001000000"),        // one entry, three bytes
        variableRead(1024, 1),
        variableRead(256, 4),
        variableRead(0, 2),
        variableRead(0, 1).left(246),
        numberWrite(1024, 8, 1),
        textWrite(0, "", 0),
        textWrite(0, "A", 225),
    };
    for (const QByteArray &payload : refusedRequests)
        EXPECT_EQ(ask(payload, 4), refused) << payload.left(16).toHex().constData();
    EXPECT_EQ(device().get("Flag", 0, 1), QList<int>{1});
    EXPECT_EQ(device().get("Output", 1, 1), QList<int>{0});
    EXPECT_EQ(device().get("Data_Table", 256, 1), QList<int>{0});
    EXPECT_EQ(texts(0, 1), QJsonArray{""});
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(Ctc, DamagedFramesAreNotAnsweredAndTheNextIsServed)
{
    ASSERT_TRUE(device().set("NR", 100, {10000}));
    const QByteArray read = bytes("010509640092ff");
    const QByteArray answer = bytes("070a10270000beff");
    EXPECT_EQ(line().ask(bytes("010509640093ff"), 1, 300), QByteArray()) << "a wrong check";
    EXPECT_EQ(line().ask(bytes("ff00fe") + read, 8), answer) << "noise before the start";
    // By its length the cut frame claims the next frame's 01 05 as its check and end; they do not
    // fit, and the request they belong to must still be found.
    EXPECT_EQ(line().ask(bytes("0105096400") + read, 8), answer) << "a frame cut short";
    EXPECT_EQ(line().ask(bytes("0102") + read, 8), answer) << "a length below 3";
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(Ctc, FamilyFaultsHitTheNextReply)
{
    ASSERT_TRUE(device().set("NR", 100, {10000}));
    const QByteArray read = bytes("010509640092ff");
    const QByteArray normal = bytes("070a10270000beff");
    // This one would change NR 100 to 1. The next writes the 10000 already there, so a write that
    // is carried out before its reply is spoilt leaves the later reads unchanged.
    const QByteArray write = request(bytes("0b6400" "01000000"));
    const QByteArray sameWrite = request(bytes("0b6400" "10270000"));
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    // Shortened data gets a length and a check that fit it, so only the number of data bytes is
    // wrong; a garbled byte, 10 turned into ef, keeps the old check be.
    const Case cases[] = {
        {"code", {}, read, refused},
        {"code", {{"code", 0x0A}}, write, reply(bytes("0a"))},
        {"code", {{"code", "5E"}}, read, reply(bytes("5e"))},
        {"bad_check", {}, read, bytes("070a10270000bfff")},
        {"bad_end", {}, read, bytes("070a10270000befe")},
        {"bad_end", {{"byte", 0}}, sameWrite, bytes("03649b00")},
        {"short_data", {}, read, reply(bytes("0a102700"))},
        {"short_data", {{"missing", 4}}, read, reply(bytes("0a"))},
        {"cut", {{"keep", 5}}, read, normal.left(5)},
        {"garble", {{"index", 2}}, read, bytes("070aef270000beff")},
        {"silence", {}, read, {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(c.mode, 1, c.parameters)) << c.mode;
        // At least one byte is awaited, so that silence is proved by the time-out running out and
        // not by asking for nothing.
        EXPECT_EQ(line().ask(c.request, qMax(1, int(c.reply.size())), 300).toHex(), c.reply.toHex()) << c.mode;
        EXPECT_EQ(line().ask(read, normal.size()).toHex(), normal.toHex()) << "after " << c.mode;
    }
    EXPECT_EQ(device().get("NR", 100, 1), QList<int>{10000}) << "the refused write wrote nothing";
}

} // namespace
