// The scripted LED controller pinned by its frames on a pty pair: requests
// in, the exact replies out, its memory checked on the control port, the
// scan result on the controller's stepped clock, and its faults.

#include "bytesum.h"
#include "onaserialline.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// 48, the address, the length of the whole frame, `body` and the byte sum.
QByteArray frame(const QByteArray &body, quint8 address = 0)
{
    // The 4 added bytes are 48, the address, the length itself and the sum. "CHK" gives length 07,
    // and 48 + 00 + 07 + 43 + 48 + 4B = 125, of which 25 is sent. The length is a single byte, so
    // a body may have at most 251 bytes.
    const QByteArray head = QByteArray(1, '\x48') + char(address) + char(body.size() + 4) + body;
    return head + char(byteSum(head));
}

// An LED command: 4C, the mode byte, the LED number (high byte first), the
// letters and the parameters.
QByteArray ledCommand(const QByteArray &letters, int led, const QByteArray &parameters = {}, char mode = 'D',
                      quint8 address = 0)
{
    // FB for LED 5 has the body 4C 44 00 05 46 42. LED numbers above 255 can be built as well (256
    // is 01 00), which a test needs for a number the controller does not take.
    return frame(QByteArray(1, 'L') + mode + char(led >> 8) + char(led & 0xFF) + letters + parameters, address);
}

// Shifts only the last byte, modulo 256, so the rest of the frame stays right and the sum alone is
// wrong. Needs at least one byte.
QByteArray withSum(const QByteArray &bytes, int offset)
{
    QByteArray damaged = bytes;
    damaged[damaged.size() - 1] = char(quint8(damaged.back()) + offset);
    return damaged;
}

// Through quint8, since a plain char may be signed and would turn 0xFF into -1, which never equals
// the 255 in the memory lists.
QList<int> byteValues(const QByteArray &bytes)
{
    QList<int> values;
    for (char c : bytes)
        values << quint8(c);
    return values;
}

class LedController : public OnASerialLine
{
protected:
    LedController()
        : OnASerialLine(QStringLiteral("ledpanel/ledcontroller.py"))
    {
    }

    // Sends an order on the control port; an answer without "ok" counts as refused.
    bool order(const QJsonObject &order) { return device().control(order).value(QStringLiteral("ok")).toBool(); }
    // Moves the controller's clock forward, so that a scan of two minutes costs the test no
    // waiting.
    bool step(int ms) { return order({{"op", "step"}, {"ms", ms}}); }
    bool scanning()
    {
        return device().control({{"op", "scan_state"}}).value(QStringLiteral("scanning")).toBool();
    }
    int taken(const char *command)
    {
        // A name's position here is its cell in the TAKEN area, so the order has to match the
        // device script's.
        const QStringList names = {"refused", "CHK", "PMR", "SCAN", "RLAD", "WS", "DI", "SG", "FB", "WI", "WP",
                                   "results"};
        // -1 when no value came back, so that a failed read is not mistaken for a count of 0.
        return device().get(QStringLiteral("TAKEN"), names.indexOf(QLatin1String(command)), 1).value(0, -1);
    }
};

TEST_F(LedController, StatusEnergyAndLedInformationCarryTheMemory)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("CONTROLLER"), 0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    // The reply carries these high byte first in 2, 2, 4, 4 and 2 bytes: 1500 is 05DC, 2305 is
    // 0901, 123456 is 0001E240 and 40000 is 9C40.
    ASSERT_TRUE(device().set(QStringLiteral("ENERGY"), 0, {1500, 2305, 123456, 0x7FFFFFFF, 40000}));
    // Each LED has 14 cells in this area, so LED 5 starts at 70.
    ASSERT_TRUE(device().set(QStringLiteral("LEDINFO"), 14 * 5, byteValues(hex("0102030405060708090A0B0C0D0E"))));
    // Checks the helper against typed-out bytes before other tests build their expectations with
    // it.
    EXPECT_EQ(frame("CHK"), hex("48000743484B25"));
    expectReply(hex("48000743484B25"), hex("48000C1122334455667788B8"));
    expectReply(hex("480007504D523E"), hex("480014504D05DC0901" "0001E240" "7FFFFFFF" "9C40" "5F"));
    const QByteArray fb = hex("48000A4C44000546426F");
    EXPECT_EQ(ledCommand("FB", 5), fb);
    // FB is answered by two frames: first the request's own bytes, then 21 bytes with the LED
    // number and its 14 values.
    expectReply(fb, hex("48000A4C44000546426F" "480015464205" "0102030405060708090A0B0C0D0E" "53"));
    EXPECT_EQ(taken("CHK") + taken("PMR") + taken("FB"), 3);
}

TEST_F(LedController, LedCommandsAreAcknowledgedAndKeptPerLed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { QByteArray request; const char *area; int start; QList<int> values; };
    // Cells per LED differ by area: SG keeps four, so LED 3 starts at 12, and WI two, so LED 2
    // starts at 4. The leading 04 of SG is not among the kept values. WP counts its calls, so its
    // two equal rows expect 1 and then 2.
    const Case cases[] = {
        {ledCommand("WS", 7, hex("21"), 'A'), "WS", 7, {0x21}},
        {ledCommand("DI", 255, hex("64")), "DI", 255, {0x64}},
        {ledCommand("SG", 3, hex("040A0B0C0D")), "SG", 12, {10, 11, 12, 13}},
        {ledCommand("WI", 2, hex("0102"), 'G'), "WI", 4, {1, 2}},
        {ledCommand("WP", 9), "WP", 9, {1}},
        {ledCommand("WP", 9), "WP", 9, {2}},
    };
    for (const Case &c : cases) {
        // The acknowledgement repeats six bytes of the request from index 3 on (4C, mode, LED
        // number, letters) in a frame of its own, without the parameters. For WP, which has none,
        // it equals the request.
        expectReply(c.request, frame(c.request.mid(3, 6)));
        EXPECT_EQ(device().get(QString::fromLatin1(c.area), c.start, c.values.size()), c.values) << c.area;
    }
    EXPECT_EQ(device().get(QStringLiteral("MODE"), 7, 1), QList<int>{'A'});
    EXPECT_EQ(device().get(QStringLiteral("MODE"), 2, 1), QList<int>{'G'});
    EXPECT_EQ(device().get(QStringLiteral("MODE"), 255, 1), QList<int>{'D'});
    EXPECT_EQ(taken("WP"), 2);
}

TEST_F(LedController, FramesItCannotCarryOutGetNoAnswer)
{
    ASSERT_NO_FATAL_FAILURE(start({"--address", "3"}));
    const QByteArray status = frame("CHK", 3);
    // The controller has address 3. A wrong sum, two other addresses, LED 256, an SG that starts
    // with 03 instead of 04, an unknown command and an unfinished frame must all pass in silence.
    const QByteArray cases[] = {
        withSum(status, 1), frame("CHK", 4), frame("CHK"), ledCommand("WS", 256, hex("01"), 'D', 3),
        ledCommand("SG", 1, hex("0301020304"), 'D', 3), frame("CHKS", 3), status.left(5),
    };
    for (const QByteArray &request : cases)
        expectSilence(request);
    // The size is given because the text starts with a zero byte. The 48 00 30 in it looks like
    // the start of a 48-byte frame, yet the controller must not wait for the rest and miss the
    // request behind it.
    EXPECT_EQ(line().ask(QByteArray("\x00\x48\x00\x30", 4) + status, 12).left(3), hex("48030C"))
        << "the controller finds the frame behind bytes that are none";
    // Only four of the seven count as refused; the others are passed over without being counted.
    EXPECT_EQ(taken("refused"), 4);
    // Cells 4 to 7 belong to LED 1, the target of the SG command above.
    EXPECT_EQ(device().get(QStringLiteral("SG"), 4, 4), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(taken("CHK"), 1);
    // A changed address applies at once, without a restart.
    ASSERT_TRUE(device().set(QStringLiteral("ADDRESS"), 0, {4}));
    EXPECT_EQ(line().ask(frame("CHK", 4), 12).left(3), hex("48040C"));
}

TEST_F(LedController, ReadAllSendsTheFramesTheFirstCounts)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { int count; int frames; };
    // A count of 0 still brings one frame, and 255 is the most one byte can ask for.
    const Case cases[] = {{1, 1}, {0, 1}, {3, 3}, {255, 255}};
    for (const Case &c : cases) {
        // Cell 0 is the count and also the first data byte of frame 0. The 2550 cells are enough
        // for 255 frames of 10.
        QList<int> all{c.count};
        for (int i = 1; i < 2550; ++i)
            all << (i * 7) % 256;
        ASSERT_TRUE(device().set(QStringLiteral("ALL"), 0, all));
        // A frame is 17 bytes: 48, address, length, 52 4C, the frame's index, ten data bytes and
        // the sum.
        const QByteArray reply = line().ask(frame("RLAD"), 17 * c.frames);
        ASSERT_EQ(reply.size(), 17 * c.frames) << c.count;
        EXPECT_EQ(line().drain(), QByteArray()) << c.count;
        for (int i = 0; i < c.frames; ++i) {
            const QByteArray f = reply.mid(17 * i, 17);
            EXPECT_EQ(f.left(6), hex("480011524C") + char(i)) << i;
            EXPECT_EQ(byteValues(f.mid(6, 10)), all.mid(10 * i, 10)) << i;
            EXPECT_EQ(quint8(f[16]), byteSum(f.left(16))) << i;
        }
    }
    ASSERT_TRUE(device().set(QStringLiteral("ALL"), 0, {1, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    expectReply(hex("480008524C414473"), hex("480011524C00" "01090807060504030201" "25"));
}

TEST_F(LedController, TheScanResultComesOnTheControllersClock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("SCAN_RESULT"), 0, {1, 2, 3, 4, 5, 6, 7}));
    const QByteArray result = hex("4800125343414E454E44" "01020304050607" "72");
    // The acknowledgement comes at once with 13 bytes; the result follows later, unasked, with 18.
    expectReply(hex("4800085343414E75"), hex("48000D5343414E535441525408"));
    EXPECT_TRUE(scanning());
    // The scan takes 120000 ms by default: 110000 falls short, and the 10000 below reach it
    // exactly.
    ASSERT_TRUE(step(110000));
    EXPECT_EQ(line().drain(QuietMs), QByteArray()) << "ten seconds early";
    EXPECT_TRUE(scanning());
    ASSERT_TRUE(step(10000));
    EXPECT_EQ(line().receive(18).toHex(), result.toHex());
    EXPECT_FALSE(scanning());
    // Far past the end of the scan, to show that the result is not sent again.
    ASSERT_TRUE(step(600000));
    EXPECT_EQ(line().drain(QuietMs), QByteArray()) << "once only";
    EXPECT_EQ(device().replies().last(), QString::fromLatin1(result.toHex()));
    EXPECT_EQ(taken("results"), 1);
    EXPECT_FALSE(order({{"op", "step"}, {"ms", -1}})) << "the clock does not go back";
}

TEST_F(LedController, AShortScanTimeNeedsNoStep)
{
    ASSERT_NO_FATAL_FAILURE(start({"--scan-ms", "2000"}));
    const QByteArray resultHead = hex("4800125343414E454E44");
    // No step is ordered, so the clock also runs by itself. Both frames are read in one go; the
    // ten bytes after the first 13 are the start of the result, up to SCANEND.
    EXPECT_EQ(line().ask(frame("SCAN"), 13 + 18).mid(13, 10).toHex(), resultHead.toHex());
    // It answers while it scans, and the result follows.
    EXPECT_EQ(line().ask(frame("SCAN"), 13).toHex(), frame("SCANSTART").toHex());
    EXPECT_EQ(line().ask(frame("CHK"), 12).toHex(), frame(QByteArray(8, '\0')).toHex());
    EXPECT_EQ(line().receive(18).left(10).toHex(), resultHead.toHex());
}

TEST_F(LedController, GenericFaultsAndRecovery)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray status = frame(QByteArray(8, '\0'));
    struct Case { const char *mode; QJsonObject parameters; QByteArray reply; };
    // Garble inverts the last byte unless "index" names another; at index 3 the first zero of the
    // body becomes FF.
    const Case cases[] = {
        {"silence", {}, {}},
        {"cut", {{"keep", 5}}, status.left(5)},
        {"garble", {}, status.left(11) + char(~quint8(status.back()))},
        {"garble", {{"index", 3}}, status.left(3) + '\xFF' + status.mid(4)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        // Asks for a whole frame but waits only QuietMs, so a cut or missing reply comes back as
        // it is. The plain request after it shows that a count of 1 is used up.
        EXPECT_EQ(line().ask(frame("CHK"), 12, QuietMs).toHex(), c.reply.toHex()) << c.mode;
        expectReply(frame("CHK"), status);
    }
    // The count goes down only for the command named by "on": CHK is answered and uses up nothing,
    // two PMR are lost and the third is answered.
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 2, {{"on", "PMR"}}));
    expectReply(frame("CHK"), status);
    expectSilence(frame("PMR"));
    expectSilence(frame("PMR"));
    EXPECT_EQ(line().ask(frame("PMR"), 20).size(), 20) << "answers again";
}

TEST_F(LedController, FamilyFaultsDamageWhatThePanelChecks)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The first value is the count, so RLAD sends three frames, 51 bytes in all.
    ASSERT_TRUE(device().set(QStringLiteral("ALL"), 0, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const QByteArray all = line().ask(frame("RLAD"), 51);
    ASSERT_EQ(all.size(), 51);
    // These 31 bytes are the 10-byte echo and the 21-byte information frame; bad_sum damages only
    // the sum at the very end.
    const QByteArray fb = line().ask(ledCommand("FB", 1), 31);
    ASSERT_EQ(fb.size(), 31);
    const QByteArray ws = ledCommand("WS", 1, hex("05"));
    struct Case { const char *mode; QJsonObject parameters; QByteArray request; QByteArray reply; };
    // Frames are numbered from 0. Unless told otherwise, cut_frame shortens the last one: 42 bytes
    // are two whole frames and 8 bytes of the third. With frame 0 cut to 10 bytes the others still
    // follow whole. Miscount by 2 announces 5 instead of 3 under a correct sum, while still three
    // frames are sent.
    const Case cases[] = {
        {"bad_sum", {}, frame("CHK"), withSum(frame(QByteArray(8, '\0')), 1)},
        {"bad_sum", {}, ws, withSum(frame(ws.mid(3, 6)), 1)},
        {"bad_sum", {}, ledCommand("FB", 1), withSum(fb, 1)},
        {"bad_sum", {{"frame", 1}}, frame("RLAD"), all.left(17) + withSum(all.mid(17, 17), 1) + all.mid(34)},
        {"cut_frame", {}, frame("RLAD"), all.left(42)},
        {"cut_frame", {{"frame", 0}, {"keep", 10}}, frame("RLAD"), all.left(10) + all.mid(17)},
        {"miscount", {{"by", 2}}, frame("RLAD"), frame(hex("524C0005010203040506070809")) + all.mid(17)},
        {"ignore", {}, ws, {}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(line().ask(c.request, 51, QuietMs).toHex(), c.reply.toHex()) << c.mode;
    }
    // WS was sent twice, once under bad_sum and once under ignore, but only the first counts.
    EXPECT_EQ(device().get(QStringLiteral("WS"), 1, 1), QList<int>{5}) << "a damaged reply still carries it out";
    EXPECT_EQ(taken("WS"), 1) << "an ignored one does not";
    // Arming fails for a command the fault does not apply to, and for an unknown mode.
    EXPECT_FALSE(device().fault(QStringLiteral("miscount"), 1, {{"on", "CHK"}}));
    EXPECT_FALSE(device().fault(QStringLiteral("explode")));
}

TEST_F(LedController, ScanFaults)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray result = frame(QByteArray("SCANEND") + QByteArray(7, '\0'));
    struct Case { const char *mode; QJsonObject parameters; QByteArray acknowledgement; QByteArray result; };
    // The acknowledgement and the result fail separately: silence loses only the first and the
    // scan still runs, whereas ignore never starts it.
    const Case cases[] = {
        {"ignore", {{"on", "SCAN"}}, {}, {}},
        {"silence", {{"on", "SCAN"}}, {}, result},
        {"bad_sum", {{"on", "SCAN"}}, withSum(frame("SCANSTART"), 1), result},
        {"no_result", {}, frame("SCANSTART"), {}},
        {"bad_result", {}, frame("SCANSTART"), withSum(result, 1)},
        {"short_result", {{"keep", 12}}, frame("SCANSTART"), result.left(12)},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        // The armed fault waits for SCAN and leaves CHK alone, even in the rows that do not name a
        // command.
        expectReply(frame("CHK"), frame(QByteArray(8, '\0')));
        EXPECT_EQ(line().ask(frame("SCAN"), 13, QuietMs).toHex(), c.acknowledgement.toHex()) << c.mode;
        // Wrapped in QByteArray so that the text is compared, not two pointers.
        EXPECT_EQ(scanning(), QByteArray(c.mode) != "ignore") << c.mode;
        ASSERT_TRUE(step(120000));
        EXPECT_EQ(line().drain(QuietMs).toHex(), c.result.toHex()) << c.mode;
        // The scan ends on time even when its result is withheld or damaged.
        EXPECT_FALSE(scanning()) << c.mode;
    }
}

TEST_F(LedController, AwayAndBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    expectReply(frame("SCAN"), frame("SCANSTART"));
    ASSERT_TRUE(order({{"op", "away"}, {"ms", 60000}}));
    expectSilence(frame("CHK"));
    expectSilence(ledCommand("WS", 1, hex("05")));
    // The step reaches the end of the scan but does not bring the controller back, though it is
    // longer than the 60000 ms away.
    ASSERT_TRUE(step(120000));
    EXPECT_EQ(line().drain(QuietMs), QByteArray()) << "the result falls due while away and is lost";
    ASSERT_TRUE(order({{"op", "away"}, {"ms", 0}}));
    expectReply(frame("CHK"), frame(QByteArray(8, '\0')));
    EXPECT_EQ(device().get(QStringLiteral("WS"), 1, 1), QList<int>{0}) << "nothing heard while away";
    // SCAN, CHK, WS and CHK: the two frames sent while away are listed, although they had no
    // effect.
    EXPECT_EQ(device().requests().size(), 4);
    // This absence runs out by itself, with neither a step nor a second away order.
    ASSERT_TRUE(order({{"op", "away"}, {"ms", 300}}));
    expectSilence(frame("CHK"));
    EXPECT_EQ(line().ask(frame("CHK"), 12).size(), 12) << "back on its own";
}

} // namespace
