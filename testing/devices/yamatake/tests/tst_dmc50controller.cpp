// The scripted DMC50 controllers pinned by their CPL frames on a pty pair:
// register reads and writes in and the exact answers out, several stations
// on the line, the registers checked on the control port, the frame log a
// driver's test counts RN and WN frames on, and the faults.

#include "cplframe.h"
#include "onaserialline.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// An answer without data: to a write, or a refusal.
const int bareAnswerSize = 13;

// Registers and addresses are both 32 bits wide, always eight upper case digits: 200 becomes
// 000000C8. Lower case digits in a request would get 10.
QByteArray hex32(quint32 value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(8, '0');
}

// The number goes out in hexadecimal, so station 1 starts its frames with 0100X and station 10
// with 0A00X. Requests and answers share this start.
QByteArray station(int number)
{
    return QByteArray::number(number, 16).toUpper().rightJustified(2, '0') + "00X";
}

// Each address adds 8 characters to the 17 bytes of the rest: one address makes 25 bytes, 50 make
// 417. The addresses need not follow one another.
QByteArray readFrame(int number, const QList<quint32> &addresses)
{
    QByteArray text = station(number) + "RN00LL";
    for (quint32 address : addresses)
        text += hex32(address);
    return cplFramed(text);
}

// Each pair is an address and then its value, 16 characters together, so 25 pairs reach the same
// 417 bytes as 50 addresses in a read.
QByteArray writeFrame(int number, const QList<std::pair<quint32, quint32>> &pairs)
{
    QByteArray text = station(number) + "WN00LL";
    for (const auto &pair : pairs)
        text += hex32(pair.first) + hex32(pair.second);
    return cplFramed(text);
}

// The answer holds only values, in the order the addresses were asked in, and has 13 bytes plus 8
// for each: 21 for one and 413 for 50.
QByteArray readAnswer(int number, const QList<quint32> &values)
{
    QByteArray text = station(number) + "00";
    for (quint32 value : values)
        text += hex32(value);
    return cplFramed(text);
}

// One controller program plays several stations on the same line, each with its own registers in
// an area of its own on the control port. Tests set or check registers there and send frames on
// the line, so a frame's answer and its effect are checked apart from each other.
class Dmc50Controller : public OnASerialLine
{
protected:
    Dmc50Controller()
        : OnASerialLine(QStringLiteral("yamatake/dmc50controller.py"))
    {
    }

    // The read stops at the length of the expected answer. A refusal has 13 bytes and so differs
    // from any answer with values.
    void expectRead(int number, const QList<quint32> &addresses, const QList<quint32> &values)
    {
        const QByteArray expected = readAnswer(number, values);
        EXPECT_EQ(line().ask(readFrame(number, addresses), expected.size()), expected) << "station " << number;
    }
    // Station 3 has the area R@3. A station that is not on the line has no area, and the control
    // port refuses an order for it.
    static QString registers(int number) { return QStringLiteral("R@%1").arg(number); }
    // Values come back as int, so a register with its top bit set is negative here and must be
    // compared with int(0xA5000018) and the like. -1 is the result when the control port gives no
    // value.
    int value(int number, int address) { return device().get(registers(number), address, 1).value(0, -1); }
    QJsonArray frames() { return device().control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray(); }
    // `order` may hold `ms` and `station`. Without a station it goes to all of them, without `ms`
    // it lasts until an order with `ms` 0. The result is false when the order is refused, as for a
    // station not on the line.
    bool away(const QJsonObject &order)
    {
        QJsonObject away = order;
        away.insert(QStringLiteral("op"), QStringLiteral("away"));
        return device().control(away).value(QStringLiteral("ok")).toBool();
    }
};

TEST_F(Dmc50Controller, TheLowLatencyConfirmationReadsWhatTheTestSets)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Written out by hand with its checksum, this frame checks readFrame() and cplFramed() before
    // the tests rely on them.
    const QByteArray confirmation("\x02" "0100XRN00LL00002016" "\x03" "C1\r\n");
    EXPECT_EQ(readFrame(1, {0x2016}), confirmation);
    // The request stays the same and only the register changes, so the answer must come from the
    // register and not from a fixed reply.
    for (int setting : {199, 200}) {
        ASSERT_TRUE(device().set(registers(1), 0x2016, {setting}));
        EXPECT_EQ(line().ask(confirmation, 21), readAnswer(1, {quint32(setting)})) << setting;
    }
    EXPECT_EQ(readAnswer(1, {200}), cplFramed("0100X00" "000000C8"));
    const QByteArray block = writeFrame(1, {{0x2012, 1}, {0x2013, 5}, {0x2014, 200}, {0x2015, 5}});
    EXPECT_EQ(line().ask(block, bareAnswerSize), cplFramed("0100X00"));
    // One frame wrote four registers; the fifth value is register 0x2016, which the frame did not
    // name and which still holds the 200 of the loop's last round.
    EXPECT_EQ(device().get(registers(1), 0x2012, 5), (QList<int>{1, 5, 200, 5, 200}));
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(Dmc50Controller, TheLongestFramesAreAnsweredWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QList<quint32> addresses, values;
    QList<std::pair<quint32, quint32>> pairs;
    for (quint32 i = 0; i < 50; ++i) {
        addresses.append(0x00101000 + i);
        // A write takes 25 registers at most and a read 50, so the second half of the read covers
        // registers never written, which are 0.
        values.append(i < 25 ? 0xA5000000 + i : 0);
        if (i < 25)
            pairs.append({0x00101000 + i, 0xA5000000 + i});
    }
    const QByteArray write = writeFrame(1, pairs);
    const QByteArray read = readFrame(1, addresses);
    EXPECT_EQ(write.size(), 417);
    EXPECT_EQ(read.size(), 417);
    EXPECT_EQ(line().ask(write, bareAnswerSize), cplFramed("0100X00"));
    const QByteArray answer = line().ask(read, 413);
    EXPECT_EQ(answer.size(), 413);
    EXPECT_EQ(answer, readAnswer(1, values));
    // 0x00101018 is register 24 of the run, the last one written, so the write was carried out to
    // its end.
    EXPECT_EQ(value(1, 0x00101018), int(0xA5000018));
    // This makes 51 addresses and 26 pairs, one above what the controller takes, and both get 40.
    // The added pair names a register not used so far, whose 0 afterwards shows that nothing of
    // the frame was stored.
    addresses.append(0x00101032);
    pairs.append({0x2016, 1});
    EXPECT_EQ(line().ask(readFrame(1, addresses), bareAnswerSize), cplFramed("0100X40"));
    EXPECT_EQ(line().ask(writeFrame(1, pairs), bareAnswerSize), cplFramed("0100X40"));
    EXPECT_EQ(value(1, 0x2016), 0) << "a refused write wrote nothing";
}

TEST_F(Dmc50Controller, StationsOnOneLineAnswerFromTheirOwnRegisters)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,3"}));
    ASSERT_TRUE(device().set(registers(3), 0x00101000, {33}));
    expectRead(3, {0x00101000}, {33});
    expectRead(1, {0x00101000}, {0});
    // Both stations have a register 0x1A00; writing it at station 1 must leave the one at station
    // 3 at 0.
    EXPECT_EQ(line().ask(writeFrame(1, {{0x1A00, 0x12345678}}), bareAnswerSize), cplFramed("0100X00"));
    EXPECT_EQ(value(1, 0x1A00), 0x12345678);
    EXPECT_EQ(value(3, 0x1A00), 0);
    expectSilence(readFrame(2, {0x00101000}));
    expectSilence(writeFrame(2, {{0x1A00, 1}}));
    // The control port knows no registers for station 2 either, so its silence on the line is that
    // of a station that is not there.
    EXPECT_FALSE(device().control({{"op", "get"}, {"area", "R@2"}, {"start", 0}, {"count", 1}})
                     .value(QStringLiteral("ok")).toBool());
}

TEST_F(Dmc50Controller, FramesItCannotServeGetTheirEndCodesOrNoAnswer)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { QByteArray request; const char *code; };
    // 99 answers a frame of the wrong form: another command, no LL, an address of seven digits or
    // a last address without a value. Lower case hex digits get 10, and a frame without any
    // address gets 40.
    const Case cases[] = {
        {"0100XRD00LL00002016", "99"}, {"0100XRN00002016", "99"}, {"0100XRN00LL0000201", "99"},
        {"0100XWN00LL0000201600000001" "00002017", "99"},
        {"0100XRN00LL0000201a", "10"}, {"0100XWN00LL00002016000000c8", "10"},
        {"0100XRN00LL", "40"}, {"0100XWN00LL", "40"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line().ask(cplFramed(c.request), bareAnswerSize), cplFramed("0100X" + QByteArray(c.code)))
            << c.request.constData();
    EXPECT_EQ(value(1, 0x2016), 0) << "a refused write wrote nothing";
    QByteArray badSum = readFrame(1, {0x2016});
    // The second checksum digit changes C1 to C2.
    badSum[badSum.size() - 3] = '2';
    // The last of these is a 25 byte frame without its CR LF; the two before it have a right
    // checksum but a wrong character in the station header.
    const QByteArray others[] = {
        badSum, cplFramed("0101XRN00LL00002016"), cplFramed("0100YRN00LL00002016"), readFrame(1, {0x2016}).left(23),
    };
    for (const QByteArray &request : others)
        expectSilence(request);
    EXPECT_EQ(line().ask("\r\n" + readFrame(1, {0x2016}), 21), readAnswer(1, {0}))
        << "the controller finds the frame behind bytes that are none";
}

TEST_F(Dmc50Controller, FaultsHitTheNextAnswersAndTheControllerThenAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,2"}));
    ASSERT_TRUE(device().set(registers(1), 0x2016, {200, 0x0A0B0C0D}));
    const QByteArray read = readFrame(1, {0x2016, 0x2017});
    const QByteArray normal = readAnswer(1, {200, 0x0A0B0C0D});
    // The "lower_sum" fault needs this: with digits alone, the checksum in lower case would be the
    // normal answer again and the case would show nothing.
    ASSERT_EQ(normal.right(4), QByteArray("1D\r\n")) << "a checksum with a letter";
    EXPECT_EQ(QByteArray(normal.left(10) + "\r\n").size(), 12);
    // The faults reach from the header to the end of the frame. "short_data" and "extra_data"
    // carry a right checksum over one value and three instead of two, so only the length gives
    // them away; "short" has 12 bytes, one less than any whole answer.
    expectFaultedAnswers(line(), device(), read, normal, {
        {"end_code", {{"code", "05"}}, cplFramed("0100X05")},
        {"bad_sum", {}, withChecksumOneUp(normal)},
        {"lower_sum", {}, normal.left(normal.size() - 4) + "1d\r\n"},
        {"short", {}, normal.left(10) + "\r\n"},
        {"other_station", {}, readAnswer(2, {200, 0x0A0B0C0D})},
        {"short_data", {}, readAnswer(1, {200})},
        {"extra_data", {}, readAnswer(1, {200, 0x0A0B0C0D, 0})},
        {"ignore", {}, {}},
        {"silence", {}, {}},
    });
    EXPECT_FALSE(device().fault(QStringLiteral("ignore"), 1, {{"to", 5}})) << "no station 5 on the line";
}

TEST_F(Dmc50Controller, AFaultWaitsForItsCommandStationAndRegister)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,2"}));
    // All three conditions must hold, and the fault is good for two answers. The write, station 1
    // and register 0x2012 each miss one condition and so use up none of them.
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 2, {{"on", "RN"}, {"to", 2}, {"address", 0x2016}}));
    EXPECT_EQ(line().ask(writeFrame(2, {{0x2016, 1}}), bareAnswerSize), cplFramed("0200X00"));
    expectRead(1, {0x2016}, {0});
    expectRead(2, {0x2012}, {0});
    // 0x2016 is the second address of this frame: it is enough that the register is among those
    // read. No code was given, so the answer is 99.
    EXPECT_EQ(line().ask(readFrame(2, {0x2015, 0x2016}), bareAnswerSize), cplFramed("0200X99"));
    EXPECT_EQ(line().ask(readFrame(2, {0x2016}), bareAnswerSize), cplFramed("0200X99"));
    // The two answers are used up, and the read gives the 1 written at the start of the test.
    expectRead(2, {0x2016}, {1});
}

TEST_F(Dmc50Controller, TheFrameLogCountsReadsAndWritesAndTheirAddresses)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,3"}));
    QList<quint32> chunk;
    for (quint32 i = 0; i < 50; ++i)
        chunk.append(0x00101000 + i);
    ASSERT_EQ(line().ask(readFrame(1, chunk), 413).size(), 413);
    // The whole answer has been read by now, so the pause lies entirely before the write and its
    // logged gap must be at least 30 ms.
    QThread::msleep(30);
    EXPECT_EQ(line().ask(writeFrame(3, {{0x2012, 1}, {0x2013, 0xFFFFFFFF}}), bareAnswerSize), cplFramed("0300X00"));
    // A frame for a station not on the line is logged with its station number but a null end code,
    // so a driver's attempts to reach it can be counted.
    expectSilence(readFrame(2, {0x2016}));
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"code", "05"}}));
    EXPECT_EQ(line().ask(readFrame(3, {0x2016}), bareAnswerSize), cplFramed("0300X05"));
    const QJsonArray log = frames();
    ASSERT_EQ(log.size(), 4);
    const auto field = [&log](int frame, const char *name) { return log[frame].toObject().value(QLatin1String(name)); };
    QJsonArray first;
    // Addresses and values go into the array as 64-bit numbers. As an int, 0xFFFFFFFF would be -1
    // and would not match the 4294967295 in the log.
    for (quint32 address : chunk)
        first.append(qint64(address));
    EXPECT_EQ(field(0, "command").toString(), QStringLiteral("RN"));
    EXPECT_EQ(field(0, "addresses").toArray(), first);
    EXPECT_EQ(field(1, "command").toString(), QStringLiteral("WN"));
    EXPECT_EQ(field(1, "station").toInt(), 3);
    EXPECT_EQ(field(1, "addresses").toArray(), (QJsonArray{0x2012, 0x2013}));
    EXPECT_EQ(field(1, "values").toArray(), (QJsonArray{1, qint64(0xFFFFFFFF)}));
    EXPECT_EQ(field(1, "end").toString(), QStringLiteral("00"));
    EXPECT_GE(field(1, "gap_ms").toDouble(), 30.0) << "the pause before the write";
    EXPECT_EQ(field(2, "station").toInt(), 2);
    EXPECT_TRUE(field(2, "end").isNull()) << "no station 2 answers";
    // The log holds the code that was sent, here the one the fault chose, not what the controller
    // would have answered without it.
    EXPECT_EQ(field(3, "end").toString(), QStringLiteral("05"));
    EXPECT_TRUE(field(0, "gap_ms").isNull());
    EXPECT_EQ(device().requests().size(), 4);
    ASSERT_TRUE(device().clearLog());
    EXPECT_EQ(frames().size(), 0);
}

TEST_F(Dmc50Controller, AStationAwayIsSilentWhileTheOthersAnswerAndComesBackWithItsRegisters)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stations", "1,3"}));
    ASSERT_TRUE(device().set(registers(3), 0x2016, {200}));
    // Only station 3 goes away, so the read of station 1 below must be answered while the write to
    // station 3 is lost.
    ASSERT_TRUE(away({{"ms", 600}, {"station", 3}}));
    QElapsedTimer gone;
    // The timer starts after the controller took the order, so 700 ms here are past the end of its
    // 600 ms.
    gone.start();
    expectSilence(writeFrame(3, {{0x2016, 199}}));
    expectRead(1, {0x2016}, {0});
    EXPECT_EQ(value(3, 0x2016), 200) << "a write while away is not carried out";
    while (!gone.hasExpired(700))
        QThread::msleep(20);
    expectRead(3, {0x2016}, {200});
    // No station and no time: both fall silent and stay so, which leaves the two silence checks
    // free of any time limit.
    ASSERT_TRUE(away({}));
    expectSilence(readFrame(1, {0x2016}));
    expectSilence(readFrame(3, {0x2016}));
    // An `ms` of 0 without a station brings all of them back at once.
    ASSERT_TRUE(away({{"ms", 0}}));
    expectRead(1, {0x2016}, {0});
    expectRead(3, {0x2016}, {200});
    EXPECT_FALSE(away({{"ms", 100}, {"station", 2}})) << "no station 2 on the line";
}

} // namespace
