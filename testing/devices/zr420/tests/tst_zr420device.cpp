// The scripted ZR420 controller pinned by its bytes on a pty pair: the
// measurement request and the SIR unit's frames in, the exact replies out,
// its memory checked on the control port, its faults and its absence.

#include "bytesum.h"
#include "onaserialline.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

// A SIR unit frame: FF EE, the length byte, the command, the data and the
// 16-bit sum, low byte first.
QByteArray frame(int command, const QByteArray &data = {})
{
    // The length byte counts the data alone, so a request without data carries 00. It is a single
    // byte, so `data` may hold 255 bytes at most.
    const QByteArray body = QByteArray("\xFF\xEE", 2) + char(data.size()) + char(command) + data;
    const unsigned sum = unsignedSum(body);
    // The sum runs over the FF EE, the length, the command and the data. For command 3 without
    // data, FF + EE + 00 + 03 is 0x01F0, so the frame ends in F0 01, as in `startRun`.
    return body + char(sum & 0xFF) + char((sum >> 8) & 0xFF);
}

const QByteArray measure = hex("A1");
const QByteArray startRun = hex("FFEE0003F001");
const QByteArray started = hex("FFEE010301F201");
// The same six bytes twice: as the values to set in MEASUREMENT, and behind the echoed A1 as the
// reply they must give.
const QList<int> example = {0x05, 0x41, 0x02, 0x58, 0x85, 0x67};
const QByteArray exampleReply = hex("A1054102588567");

class Zr420Controller : public OnASerialLine
{
protected:
    Zr420Controller()
        : OnASerialLine(QStringLiteral("zr420/zr420device.py"))
    {
    }
    // A fatal failure in `start()` becomes one of SetUp, so gtest skips the test body instead of
    // talking to a controller that is not there.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    bool away(int ms) { return device().control({{"op", "away"}, {"ms", ms}}).value(QStringLiteral("ok")).toBool(); }
    // The fallback of -1 keeps an empty read apart from a true count of 0.
    int measured() { return device().get(QStringLiteral("MEASURED"), 0, 1).value(0, -1); }
    int run() { return device().get(QStringLiteral("RUN"), 0, 1).value(0, -1); }
};

TEST_F(Zr420Controller, AnswersTheMeasurementRequestWithItsEchoAndTheMemory)
{
    expectReply(measure, hex("A1000000000000"));
    ASSERT_TRUE(device().set(QStringLiteral("MEASUREMENT"), 0, example));
    expectReply(measure, exampleReply);
    expectReply(measure, exampleReply);
    // Index 1 is the byte after the 05, so only the third byte of the reply changes, from 41 to
    // 60.
    ASSERT_TRUE(device().set(QStringLiteral("MEASUREMENT"), 1, {0x60}));
    expectReply(measure, hex("A1056002588567"));
    EXPECT_EQ(measured(), 4);
    EXPECT_EQ(device().requests(), QStringList({"a1", "a1", "a1", "a1"}));
    EXPECT_EQ(device().get(QStringLiteral("MEASUREMENT"), 0, 6), (QList<int>{0x05, 0x60, 0x02, 0x58, 0x85, 0x67}));
}

TEST_F(Zr420Controller, SpeaksTheSirUnitsFramesBetweenMeasurements)
{
    ASSERT_TRUE(device().set(QStringLiteral("MEASUREMENT"), 0, example));
    const QByteArray parameters = hex("0102030405060708090A");
    struct Case { QByteArray request; QByteArray reply; };
    // The rows run in order on one controller: command 2 reads back the ten bytes that command 1
    // stored, so it must come after it.
    const Case cases[] = {
        {startRun, started},
        {measure, exampleReply},
        {frame(1, parameters), hex("FFEE010101F001")},
        {hex("FFEE0004F101"), hex("FFEE010401F301")},
        {hex("FFEE0002EF01"), frame(2, parameters)},
        {measure, exampleReply},
    };
    for (const Case &c : cases)
        expectReply(c.request, c.reply);
    EXPECT_EQ(device().get(QStringLiteral("PARAM"), 0, 10), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(run(), 0);
    // TAKEN is indexed by the command: commands 1 to 4 came once each, and 0 and 5 on either side
    // never.
    EXPECT_EQ(device().get(QStringLiteral("TAKEN"), 0, 6), (QList<int>{0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(measured(), 2);
}

TEST_F(Zr420Controller, ABytePastAnyRequestIsLoggedAndUnanswered)
{
    for (const char *stray : {"A2", "A3", "00"})
        expectSilence(hex(stray));
    expectReply(hex("FFA1"), hex("A1000000000000"));
    EXPECT_EQ(device().requests(), QStringList({"a2", "a3", "00", "ff", "a1"}))
        << "an FF without its EE begins nothing: the A1 behind it is a request";
    // Byte 5 is the high byte of the sum, so 01 becomes 02 and the frame keeps its length. RUN at
    // 0 shows that the command was dropped along with the reply.
    QByteArray badSum = startRun;
    badSum[5] = char(badSum[5] + 1);
    expectSilence(badSum);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(measured(), 1);
}

TEST_F(Zr420Controller, FaultsMisshapeTheNextRequestTheyWaitFor)
{
    ASSERT_TRUE(device().set(QStringLiteral("MEASUREMENT"), 0, example));
    const QByteArray refused = frame(3, hex("00"));
    struct Case {
        const char *mode;
        QJsonObject parameters;
        QByteArray first;       // the request sent first
        QByteArray firstReply;  // its reply, empty for none
        QByteArray second;      // then this one
        QByteArray secondReply; // and its reply
    };
    // A fault waits for the kind of request it can misshape. With "echo" armed, the run command is
    // answered as usual and the measurement after it gets the A2; "refuse" lets the measurement
    // pass and turns the run command's result byte from 01 to 00.
    const Case cases[] = {
        {"silence", {}, measure, {}, measure, exampleReply},
        {"cut", {{"keep", 3}}, measure, hex("A10541"), measure, exampleReply},
        {"echo", {}, measure, hex("A2054102588567"), measure, exampleReply},
        {"echo", {{"byte", 0x5E}}, measure, hex("5E054102588567"), measure, exampleReply},
        {"echo", {}, startRun, started, measure, hex("A2054102588567")},
        {"refuse", {}, measure, exampleReply, startRun, refused},
        {"garble", {{"index", 0}}, measure, hex("5E054102588567"), startRun, started},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters)) << c.mode;
        // A stray byte between the arming and the request must not use the fault up.
        expectSilence(hex("A2"));
        // Measurement replies and the replies to command 3 are both 7 bytes long, so one length
        // serves all rows. Silent and cut replies never reach it and end by the timeout.
        EXPECT_EQ(line().ask(c.first, 7, QuietMs).toHex(), c.firstReply.toHex()) << c.mode;
        EXPECT_EQ(line().ask(c.second, 7).toHex(), c.secondReply.toHex()) << c.mode;
        EXPECT_EQ(line().drain(), QByteArray()) << c.mode << ": one request each";
    }
    EXPECT_FALSE(device().fault(QStringLiteral("nonsense"))) << "a mode the controller does not know";
}

TEST_F(Zr420Controller, GoesAwayAndComesBack)
{
    ASSERT_TRUE(device().set(QStringLiteral("MEASUREMENT"), 0, example));
    // Armed before the absence, to show that requests ignored while away do not spend it.
    ASSERT_TRUE(device().fault(QStringLiteral("echo")));
    ASSERT_TRUE(away(60000));
    expectSilence(measure);
    expectSilence(startRun);
    EXPECT_EQ(run(), 0) << "nothing is carried out while away";
    EXPECT_EQ(measured(), 0);
    ASSERT_TRUE(away(0));
    EXPECT_EQ(line().ask(measure, 7).toHex(), hex("A2054102588567").toHex()) << "the fault waited";
    // Requests that arrive while the controller is away are still logged, though not answered.
    EXPECT_EQ(device().requests(), QStringList({"a1", "ffee0003f001", "a1"}));

    ASSERT_TRUE(away(500));
    QElapsedTimer sinceAway;
    sinceAway.start();
    expectSilence(measure);
    // Sleeps until 600 ms after the absence began, 100 ms past its end. `msleep` takes an unsigned
    // number, so without the `qMax` a silence check that lasted 700 ms would turn -100 into a huge
    // wait.
    QThread::msleep(qMax<qint64>(0, 600 - sinceAway.elapsed()));
    expectReply(measure, exampleReply);
}

} // namespace
