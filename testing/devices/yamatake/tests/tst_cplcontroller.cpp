// The scripted Yamatake SDC and NX controllers pinned by their CPL frames on
// a pty pair: requests in, the exact answers out, the words checked on the
// control port, the frame log a driver's test counts on, and the faults.

#include "cplframe.h"
#include "onaserialline.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

// Each test starts its own controller with start() and the options it needs, then works on two
// paths: frames go out and come back on the line, while words, faults and the frame log go through
// the control port. The second path shows what a frame really did, apart from what its answer
// says.
class CplController : public OnASerialLine
{
protected:
    CplController()
        : OnASerialLine(QStringLiteral("yamatake/cplcontroller.py"))
    {
    }

    // Both sides are given as bare text and framed here, so the checksum and trailer of the answer
    // are compared too. The read asks for just the length of the expected answer; bytes beyond it
    // are left for a later drain() to find.
    void expectAnswer(const QByteArray &text, const QByteArray &answer)
    {
        const QByteArray expected = cplFramed(answer);
        EXPECT_EQ(line().ask(cplFramed(text), expected.size()), expected) << text.constData();
    }
    QJsonArray frames() { return device().control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray(); }
    // With `ms` 0 the controller is back at once; an order without `ms`, which a test sends
    // itself, lasts until then.
    bool away(int ms) { return device().control({{"op", "away"}, {"ms", ms}}).value(QStringLiteral("ok")).toBool(); }
    // A word reads back as 0 to 65535, so -1 can only mean that the control port gave no value. A
    // word written as -1 comes back as 0xFFFF.
    int words(int start) { return device().get(QStringLiteral("W"), start, 1).value(0, -1); }
};

TEST_F(CplController, TheProtocolsExamplesAnswerAsTheyShould)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(cplFramed("0100XRD00640001"), QByteArray("\x02" "0100XRD00640001" "\x03" "C1\r\n"));
    EXPECT_EQ(cplFramed("0100XRS,100W,1").right(4), QByteArray("CC\r\n"));
    EXPECT_EQ(cplFramed("0100XRU0000640065").right(4), QByteArray("46\r\n"));
    // The bytes from STX through ETX add up to 0x300 here, so the low byte is already 0. The
    // checksum must then be 00, which is why cplFramed() takes 256 - 0 modulo 256 once more.
    EXPECT_EQ(cplFramed("0100X0000000002").right(4), QByteArray("00\r\n"));
    ASSERT_TRUE(device().set(QStringLiteral("W"), 0x64, {0, 2}));
    expectAnswer("0100XRD00640002", "0100X0000000002");
    expectAnswer("0100XRD00640001", "0100X00" "0000");
    // 100 is 0x64, the word the hexadecimal reads above used. RS names it in decimal and gives
    // 0xFFFD as -3, while RU gives the same word as FFFD.
    ASSERT_TRUE(device().set(QStringLiteral("W"), 100, {5, 0xFFFD}));
    expectAnswer("0100XRS,100W,2", "0100X00" ",5,-3");
    expectAnswer("0100XRU0000640065", "0100X00" "0005FFFD");
    const QByteArray writeAnswer = cplFramed("0100X00");
    EXPECT_EQ(writeAnswer.size(), 13);
    // The two writes are spelled out with their checksums instead of going through cplFramed(), so
    // a mistake in that helper could not hide one in the controller.
    EXPECT_EQ(line().ask(QByteArray("\x02" "0100XWD0064000A" "\x03" "AC\r\n"), 13), writeAnswer);
    EXPECT_EQ(words(0x64), 10);
    EXPECT_EQ(line().ask(QByteArray("\x02" "0100XWS,100W,-1" "\x03" "9A\r\n"), 13), writeAnswer);
    EXPECT_EQ(words(100), 0xFFFF);
    // The reads above stop at the expected length, so only this shows that no answer had bytes too
    // many.
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(CplController, WordsAndRunsAreReadAndWrittenInEachNotation)
{
    ASSERT_NO_FATAL_FAILURE(start({"--station", "127"}));
    // `words` is what the control port must hold from `start` on after the exchange: for a write
    // the words it stored, for a read the words it must have left alone.
    struct Case { QByteArray request; QByteArray answer; int start; QList<int> words; };
    // The order matters, since the reads take what the writes before them stored. The values sit
    // at the ends of the signed range, 8000 being -32768 and 7FFF 32767, and the second write
    // fills the last two words, 65534 and 65535. The RU row asks for word 0x12 twice and gets it
    // twice, in the order asked.
    const Case cases[] = {
        {"7F00XWD0010" "8000" "7FFF" "0001", "7F00X00", 0x10, {0x8000, 0x7FFF, 1}},
        {"7F00XRD00100003", "7F00X00" "80007FFF0001", 0x10, {0x8000, 0x7FFF, 1}},
        {"7F00XRS,16W,3", "7F00X00" ",-32768,32767,1", 0x10, {0x8000, 0x7FFF, 1}},
        {"7F00XWS,65534W,-2,0", "7F00X00", 65534, {0xFFFE, 0}},
        {"7F00XRDFFFE0002", "7F00X00" "FFFE0000", 65534, {0xFFFE, 0}},
        {"7F00XRU00" "0012" "FFFE" "0010" "0012", "7F00X00" "0001FFFE80000001", 0x12, {1}},
    };
    for (const Case &c : cases) {
        expectAnswer(c.request, c.answer);
        EXPECT_EQ(device().get(QStringLiteral("W"), c.start, c.words.size()), c.words) << c.request.constData();
    }
}

TEST_F(CplController, RequestsItCannotServeGetTheirEndCodes)
{
    ASSERT_NO_FATAL_FAILURE(start({"--words", "4096"}));
    // A 1 in LOCKED makes the word at the same address read-only: writes to 0x20 get 23, but the
    // read after the loop still gives 0055.
    ASSERT_TRUE(device().set(QStringLiteral("LOCKED"), 0x20, {1}));
    ASSERT_TRUE(device().set(QStringLiteral("W"), 0x20, {0x55}));
    struct Case { QByteArray request; const char *code; };
    // With 4096 words the last address is 0x0FFF, so 0x1000 is outside and two words from 0x0FFF
    // run over the end. A count of 0, 102 words in one RD and 29 addresses in one RU are refused
    // for their number before any address matters. A lower case hex digit and a decimal address
    // with leading zeros get 10, and 32768 is one above the largest signed word.
    const Case cases[] = {
        {"0100XZZ00640001", "99"}, {"0100XRD006400", "99"}, {"0100XRS,100,1", "99"},
        {"0100XRD0064000a", "10"}, {"0100XRS,0100W,1", "10"},
        {"0100XRD00640000", "40"}, {"0100XRD00000066", "40"}, {"0100XRU00" + QByteArray("0001").repeated(29), "40"},
        {"0100XRD10000001", "41"}, {"0100XRD0FFF0002", "41"}, {"0100XRU0000011000", "41"},
        {"0100XWS,1W,32768", "22"},
        {"0100XWD00200001", "23"}, {"0100XWD001F00010002", "23"}, {"0100XWS,32W,1", "23"},
    };
    for (const Case &c : cases)
        expectAnswer(c.request, "0100X" + QByteArray(c.code));
    // One of the refused writes ran from 0x1F into the locked 0x20. Word 0x1F is not locked, so
    // its 0 shows that the run is refused as a whole and not stored up to the lock.
    EXPECT_EQ(device().get(QStringLiteral("W"), 0x1F, 2), (QList<int>{0, 0x55})) << "a refused write wrote nothing";
    expectAnswer("0100XRD00200001", "0100X00" "0055");
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(CplController, FramesNotForItGetNoAnswer)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QByteArray badSum = cplFramed("0100XRD00640001");
    // This is the second checksum digit, with CR LF behind it: C1 becomes C2 and the rest of the
    // frame stays right.
    badSum[badSum.size() - 3] = '2';
    QByteArray noLineEnd = cplFramed("0100XRD00640001");
    // Only LF goes, and the list below puts a second CR in its place, so the frame has its full
    // length but not its end.
    noLineEnd.chop(1);
    const QByteArray cases[] = {
        cplFramed("0200XRD00640001"), cplFramed("0101XRD00640001"), cplFramed("0100YRD00640001"),
        cplFramed("00XRD00640001"), badSum, cplFramed("0100XRD00640001").toLower(), noLineEnd + '\r',
    };
    for (const QByteArray &request : cases)
        expectSilence(request);
    // The counter goes up once for each of the seven requests, so they did arrive and were left
    // unanswered. A request lost on the way would look just as silent on the line.
    EXPECT_EQ(device().get(QStringLiteral("TAKEN"), 0, 1), QList<int>{int(std::size(cases))});
    EXPECT_EQ(line().ask("\r\n\x15" + cplFramed("0100XRD00640001"), 17), cplFramed("0100X00" "0000"))
        << "the controller finds the frame behind bytes that are none";
    EXPECT_EQ(line().ask(QByteArray("\x02" "0100XRD00") + cplFramed("0100XRD00640001"), 17),
              cplFramed("0100X00" "0000"))
        << "a new STX drops the unfinished frame";
}

TEST_F(CplController, TheFrameLogCountsRandomReadsAndTheirWords)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QByteArray many = "0100XRU00";
    // The addresses run from 0x100 to 0x11B. 28 is the longest RU these tests see answered; 29
    // addresses get 40.
    for (int word = 0; word < 28; ++word)
        many += QByteArray::number(0x100 + word, 16).toUpper().rightJustified(4, '0');
    expectAnswer(many, "0100X00" + QByteArray("0000").repeated(28));
    // The same address twice must be logged twice, because the log counts the words asked for and
    // not the different ones.
    expectAnswer("0100XRU0000100010", "0100X00" "00000000");
    expectAnswer("0100XWD00100001", "0100X00");
    // A request for another station is logged as well, so a count of frames covers all traffic the
    // controller saw.
    expectSilence(cplFramed("0500XRD00100001"));
    const QJsonArray log = frames();
    ASSERT_EQ(log.size(), 4);
    QJsonArray first;
    for (int word = 0; word < 28; ++word)
        first.append(0x100 + word);
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("command")).toString(), QStringLiteral("RU"));
    EXPECT_EQ(log[0].toObject().value(QStringLiteral("addresses")).toArray(), first);
    EXPECT_EQ(log[1].toObject().value(QStringLiteral("addresses")).toArray(), (QJsonArray{0x10, 0x10}));
    EXPECT_EQ(log[2].toObject().value(QStringLiteral("values")).toArray(), QJsonArray{1});
    EXPECT_EQ(log[2].toObject().value(QStringLiteral("start")).toInt(), 0x10);
    EXPECT_EQ(log[3].toObject().value(QStringLiteral("station")).toInt(), 5);
    EXPECT_TRUE(log[3].toObject().value(QStringLiteral("end")).isNull()) << "not answered";
    EXPECT_EQ(log[1].toObject().value(QStringLiteral("end")).toString(), QStringLiteral("00"));
    // Nothing was answered before the first frame, so there is no gap to give; null keeps that
    // apart from a gap of 0.
    EXPECT_TRUE(log[0].toObject().value(QStringLiteral("gap_ms")).isNull());
    EXPECT_GE(log[1].toObject().value(QStringLiteral("gap_ms")).toDouble(), 0.0);
    EXPECT_LE(log[0].toObject().value(QStringLiteral("at_ms")).toDouble(),
              log[1].toObject().value(QStringLiteral("at_ms")).toDouble());
    ASSERT_TRUE(device().clearLog());
    EXPECT_EQ(frames().size(), 0);
}

TEST_F(CplController, TheGapLoggedIsAtLeastThePauseOfTheMaster)
{
    ASSERT_NO_FATAL_FAILURE(start({"--model", "nx"}));
    expectAnswer("0100XRD00000001", "0100X00" "0000");
    // The pause starts after the first answer has been read here, so it lies wholly between that
    // answer and the next request.
    QThread::msleep(30);
    ASSERT_TRUE(device().fault(QStringLiteral("silence")));
    expectSilence(cplFramed("0100XRD00000001"));
    expectAnswer("0100XRD00000001", "0100X00" "0000");
    const QJsonArray log = frames();
    ASSERT_EQ(log.size(), 3);
    // A null or missing field turns into 0.0, which would then fail the check for at least 30 ms.
    const auto number = [&log](int frame, const char *name) {
        return log[frame].toObject().value(QLatin1String(name)).toDouble();
    };
    EXPECT_GE(number(1, "gap_ms"), 30.0);
    // Both gaps count from the answer to frame 0. Had that ended at 10 ms and the next frames come
    // at 45 and 450 ms, the gaps would be 35 and 440, and both differences 405.
    EXPECT_NEAR(number(2, "gap_ms") - number(1, "gap_ms"), number(2, "at_ms") - number(1, "at_ms"), 0.01)
        << "a frame left unanswered sends nothing to measure the gap from";
}

TEST_F(CplController, FaultsHitTheNextAnswersAndTheControllerThenAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("W"), 0x64, {0x1234}));
    const QByteArray read = cplFramed("0100XRD00640001");
    const QByteArray normal = cplFramed("0100X00" "1234");
    // The "short" answer is one byte below the 13 of the shortest whole answer, so a reader
    // waiting for 13 bytes never gets them.
    EXPECT_EQ(QByteArray(normal.left(10) + "\r\n").size(), 12);
    // A normal answer has 17 bytes. "cut" keeps the first 12, which is all the data but no ETX,
    // while "short" loses half the data and the checksum yet still ends in CR LF. An end_code
    // fault without a code answers 99.
    expectFaultedAnswers(line(), device(), read, normal, {
        {"end_code", {{"code", "41"}}, cplFramed("0100X41")},
        {"end_code", {}, cplFramed("0100X99")},
        {"bad_sum", {}, withChecksumOneUp(normal)},
        {"short", {}, normal.left(10) + "\r\n"},
        {"other_station", {}, cplFramed("0200X00" "1234")},
        {"short_data", {}, cplFramed("0100X00")},
        {"extra_data", {}, cplFramed("0100X00" "12340000")},
        {"cut", {{"keep", 12}}, normal.left(12)},
        {"ignore", {}, {}},
        {"silence", {}, {}},
    });
}

TEST_F(CplController, AFaultOnOneCommandWaitsForIt)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Both faults are armed before any request and each waits for its own command. The RD passes
    // untouched, and the WD does not use up the fault meant for RU.
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"on", "RU"}, {"code", "41"}}));
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"on", "WD"}, {"code", "23"}}));
    expectAnswer("0100XRD00640001", "0100X00" "0000");
    expectAnswer("0100XWD00640007", "0100X23");
    EXPECT_EQ(words(0x64), 0) << "nothing written under a refusal";
    expectAnswer("0100XRU000064", "0100X41");
    expectAnswer("0100XRU000064", "0100X00" "0000");
    expectAnswer("0100XWD00640007", "0100X00");
    EXPECT_EQ(words(0x64), 7);
}

TEST_F(CplController, AwayItHearsNothingAndComesBackWithItsWords)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().set(QStringLiteral("W"), 5, {42}));
    ASSERT_TRUE(away(600));
    QElapsedTimer gone;
    // The timer starts once the controller is already away, so when 700 ms have passed here its
    // 600 ms are surely over.
    gone.start();
    expectSilence(cplFramed("0100XWD00050001"));
    EXPECT_EQ(words(5), 42) << "a write while away is not carried out";
    // The silence check has used part of the time, so only the rest is waited for.
    while (!gone.hasExpired(700))
        QThread::msleep(20);
    expectAnswer("0100XRD00050001", "0100X00" "002A");
    ASSERT_TRUE(device().control({{"op", "away"}}).value(QStringLiteral("ok")).toBool());
    expectSilence(cplFramed("0100XRD00050001"));
    ASSERT_TRUE(away(0));
    expectAnswer("0100XRD00050001", "0100X00" "002A");
}

TEST_F(CplController, TheNxControllerServesHexadecimalWordRunsOnly)
{
    ASSERT_NO_FATAL_FAILURE(start({"--model", "nx", "--station", "200"}));
    ASSERT_TRUE(device().set(QStringLiteral("W"), 20, {0x0102, 0x0304}));
    // The checksum is pinned on a frame for station 1, which this controller at station 200 (C8)
    // must leave unanswered; the last line of the test sends it.
    EXPECT_EQ(cplFramed("0100XRD00140002").right(4), QByteArray("C5\r\n"));
    expectAnswer("C800XRD00140002", "C800X00" "01020304");
    expectAnswer("C800XWD0014" "ABCD" "EF01", "C800X00");
    EXPECT_EQ(device().get(QStringLiteral("W"), 20, 2), (QList<int>{0xABCD, 0xEF01}));
    // A read may have 28 words (1C) and a write 27; one more of either gets 40.
    expectAnswer("C800XRD0100001C", "C800X00" + QByteArray("0000").repeated(28));
    expectAnswer("C800XRD0100001D", "C800X40");
    expectAnswer("C800XWD0000" + QByteArray("0001").repeated(27), "C800X00");
    expectAnswer("C800XWD0000" + QByteArray("0001").repeated(28), "C800X40");
    // RS and RU get 99 like an unknown command, though the same requests are served without the nx
    // model.
    expectAnswer("C800XRS,20W,1", "C800X99");
    expectAnswer("C800XRU000014", "C800X99");
    expectSilence(cplFramed("0100XRD00140002"));
}

} // namespace
