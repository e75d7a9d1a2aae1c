/*
 * Runs a Python nutrunner device and plays the receiver on its serial line, checking the frames it
 * sends and what it makes of the answers. Two channels are in use: line() carries raw frames and
 * answers, while device() gives orders, arms faults and reads back what the device noted. A
 * typical test calls push() to learn the bytes that will go out, compares them with what arrives,
 * answers, and polls the device's list of pushes through answerOf(). That list is numbered from 1
 * and gains an entry for a resend too, so a test has to keep count of its frames.
 */
#include "bytesum.h"
#include "onaserialline.h"
#include "waituntil.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char ack = 0x06;
const char nak = 0x15;
const char etx = 0x03;

// What a receiver takes as a result record, written here from the record's
// description and not from the device.
const QRegularExpression record(QStringLiteral(
    "^(\\d\\d)(\\d\\d)(\\d{8})(\\d{12})([ONCA])\\s*([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))(?:[A-Za-z]+)?"
    "\\s+([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))\\s+([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"
    "\\s+([-+]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));

// Whether `frame` has the length, lead, ETX and sum of a result frame.
bool wellFormed(const QByteArray &frame)
{
    // The size test comes first because at() and back() must not meet a short array. The sum
    // covers the record and the ETX but not the lead byte: for a frame of 61 bytes, mid(1, 59)
    // takes indexes 1 to 59 and leaves out the sum at 60.
    return frame.size() >= 54 && frame.size() <= 300 && frame.at(0) == 0x02 && frame.at(frame.size() - 2) == etx
           && quint8(frame.back()) == byteSum(frame.mid(1, frame.size() - 2));
}

// The record text of a well-formed frame; empty (with a failure) otherwise.
QString recordOf(const QByteArray &frame)
{
    if (!wellFormed(frame)) {
        ADD_FAILURE() << "not a well-formed frame: " << frame.toHex().constData();
        return {};
    }
    // One byte goes in front and two behind, so a frame of 61 bytes gives the 58 characters at
    // indexes 1 to 58.
    return QString::fromLatin1(frame.mid(1, frame.size() - 3));
}

// Gives nine texts, five from the fixed-width head and four values, with capture 0 (the whole
// match) dropped. They stay text so that leading zeros and the number of decimals can be compared.
// The list is empty when the record does not match, so callers that want one field use value(),
// which tolerates a missing index.
QStringList fieldsOf(const QByteArray &frame)
{
    const QRegularExpressionMatch match = record.match(recordOf(frame));
    return match.hasMatch() ? match.capturedTexts().mid(1) : QStringList();
}

class Nutrunner : public OnASerialLine
{
protected:
    Nutrunner()
        : OnASerialLine(QStringLiteral("nutrunner/nutrunnerdevice.py"))
    {
    }

    // Sends one order over the control port. A refusal is recorded as a failure but does not stop
    // the test, and the answer is returned all the same; callers that index into the result check
    // its size first where that matters.
    QJsonObject order(const char *op, QJsonObject parameters = {})
    {
        parameters.insert(QStringLiteral("op"), QLatin1String(op));
        const QJsonObject answer = device().control(parameters);
        EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool())
            << op << ": " << answer.value(QStringLiteral("error")).toString().toStdString();
        return answer;
    }
    // Queues records; the frames as they will go out.
    QList<QByteArray> push(const QJsonObject &result = {})
    {
        QList<QByteArray> frames;
        // The frames come as hex text inside the JSON answer and are turned back into raw bytes,
        // ready to compare with what the line delivers.
        for (const QJsonValue &frame : order("push", result).value(QStringLiteral("frames")).toArray())
            frames << QByteArray::fromHex(frame.toString().toLatin1());
        return frames;
    }
    QJsonArray entries() { return order("pushes").value(QStringLiteral("pushes")).toArray(); }
    // The entry of frame `id` once its answer is known (within `waitMs`).
    QJsonObject answered(int id, int waitMs = 3000)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            const QJsonObject entry = entries().at(id - 1).toObject();
            // A frame still waiting has a null answer. The list is fetched afresh in each round,
            // since the entry is a copy and would not change by itself.
            if (!entry.value(QStringLiteral("answer")).isNull())
                return entry;
            QThread::msleep(20);
        } while (!waited.hasExpired(waitMs));
        ADD_FAILURE() << "frame " << id << " still waits for its answer";
        return {};
    }
    QString answerOf(int id) { return answered(id).value(QStringLiteral("answer")).toString(); }
};

TEST_F(Nutrunner, ARecordCarriesTheResultItIsGiven)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { QJsonObject result; QStringList fields; };
    // The cases run in order against one device, and the record counter runs on through them. Case
    // one names its own field3 yet still uses up count 1, so case two shows 00000002 and case four
    // 00000004. Values given as text go out unchanged ("+.25"), while numbers get two decimals
    // (1.5 becomes "1.50"). What a case leaves out shows the device's defaults.
    const Case cases[] = {
        {{{"field1", 7}, {"field2", 42}, {"field3", 12345678}, {"date", "231231235959"}, {"judgement", "C"},
          {"values", QJsonArray{"12.5", "-3", "+.25", "1000."}}},
         {"07", "42", "12345678", "231231235959", "C", "12.5", "-3", "+.25", "1000."}},
        {{{"date", "000101000000"}, {"judgement", "A"}, {"values", QJsonArray{1.5, 0, -0.5, 25}}, {"unit", ""}},
         {"01", "01", "00000002", "000101000000", "A", "1.50", "0.00", "-0.50", "25.00"}},
        {{{"field1", 99}, {"field2", 0}, {"field3", 0}, {"date", "991231000000"}, {"judgement", "N"},
          {"values", QJsonArray{"1234567.5", "1", "2", "3"}}, {"unit", "kgfcm"}},
         {"99", "00", "00000000", "991231000000", "N", "1234567.5", "1", "2", "3"}},
        {{{"date", "260101120000"}}, {"01", "01", "00000004", "260101120000", "O", "12.50", "90.0", "0.85", "3.20"}},
    };
    int id = 0;
    for (const Case &c : cases) {
        const QList<QByteArray> frames = push(c.result);
        ASSERT_EQ(frames.size(), 1);
        // Asking for exactly the length push() announced ends the read without waiting for a
        // timeout.
        const QByteArray frame = line().receive(frames.first().size());
        EXPECT_EQ(frame, frames.first());
        EXPECT_EQ(fieldsOf(frame), c.fields) << frame.constData();
        ASSERT_TRUE(line().send(QByteArray(1, ack)));
        EXPECT_EQ(answerOf(++id), QStringLiteral("ack"));
    }
    EXPECT_EQ(line().drain(200), QByteArray()) << "nothing more";
    EXPECT_EQ(device().get(QStringLiteral("ANSWERS"), 0, 4), QList<int>({4, 0, 0, 0}));
    // Four records from a counter that began at 1 leave it at 5.
    EXPECT_EQ(device().get(QStringLiteral("COUNTER"), 0, 1), QList<int>{5});
}

TEST_F(Nutrunner, EachFrameWaitsForTheAnswerToTheOneBefore)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Starting at 41 gives the four frames the numbers 00000041 to 00000044, so a frame out of
    // order or sent twice would show.
    ASSERT_TRUE(device().set(QStringLiteral("COUNTER"), 0, {41}));
    const QList<QByteArray> frames = push({{"count", 4}});
    ASSERT_EQ(frames.size(), 4);
    struct Case { QByteArray answer; const char *name; };
    // Bytes that arrive together form one answer, judged here as "ack" for two ACKs. Any answer
    // releases the next frame, even a NAK or an unknown byte, because no resend was asked for on
    // the command line.
    const Case cases[] = {{QByteArray(1, ack), "ack"}, {QByteArray(1, nak), "nak"}, {"0", "other"},
                          {QByteArray(2, ack), "ack"}};
    for (int i = 0; i < 4; ++i) {
        const QByteArray frame = line().receive(frames.at(i).size());
        EXPECT_EQ(frame, frames.at(i));
        EXPECT_EQ(fieldsOf(frame).value(2), QStringLiteral("000000%1").arg(41 + i));
        EXPECT_EQ(line().drain(300), QByteArray()) << "the next frame waits";
        ASSERT_TRUE(line().send(cases[i].answer));
        const QJsonObject entry = answered(i + 1);
        EXPECT_EQ(entry.value(QStringLiteral("answer")).toString(), QLatin1String(cases[i].name));
        EXPECT_EQ(entry.value(QStringLiteral("reply")).toString().toLatin1(), cases[i].answer.toHex());
        // The line was watched for 300 ms before the answer went out, so the device must have
        // measured about that; 250 leaves room for scheduling. A missing value reads as -1 and
        // fails.
        EXPECT_GE(entry.value(QStringLiteral("answer_ms")).toInt(-1), 250);
    }
    // Two answers counted as ack, one as nak, and "0" in the fourth slot.
    EXPECT_EQ(device().get(QStringLiteral("ANSWERS"), 0, 4), QList<int>({2, 1, 0, 1}));
    EXPECT_EQ(device().requests(), QStringList({"06", "15", "30", "0606"}));
    EXPECT_EQ(order("pushes").value(QStringLiteral("waiting")).toInt(-1), 0);
}

TEST_F(Nutrunner, AnUnansweredFrameIsFollowedBySilence)
{
    ASSERT_NO_FATAL_FAILURE(start({"--wait-ms", "600"}));
    // Started before the push: the first frame's wait may be well under way
    // by the time the answer to the order reaches a busy test.
    QElapsedTimer clock;
    clock.start();
    const QList<QByteArray> frames = push({{"count", 2}});
    EXPECT_EQ(line().receive(frames.at(0).size()), frames.at(0));
    EXPECT_EQ(line().receive(frames.at(1).size()), frames.at(1));
    // The second frame may leave only when the 600 ms wait of the first has run out; 550 allows
    // for timer tolerance.
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_EQ(answerOf(1), QStringLiteral("none"));
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    // The first ACK must be booked before the second is sent. Otherwise the two could reach the
    // device together and be taken as one answer of 0606, leaving no stray byte.
    EXPECT_EQ(answerOf(2), QStringLiteral("ack"));
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    QJsonArray stray;
    EXPECT_TRUE(waitUntil([&] {
        stray = order("pushes").value(QStringLiteral("stray")).toArray();
        return !stray.isEmpty();
    }, 10000));
    EXPECT_EQ(stray, QJsonArray{"06"}) << "an answer with no frame waiting belongs to none";
    // A push may name its own wait.
    const QList<QByteArray> quick = push({{"count", 2}, {"wait_ms", 150}});
    clock.restart();
    EXPECT_EQ(line().receive(2 * quick.at(0).size()), quick.at(0) + quick.at(1));
    EXPECT_LT(clock.elapsed(), 550);
}

TEST_F(Nutrunner, FaultsMisshapeTheNextFrames)
{
    ASSERT_NO_FATAL_FAILURE(start({"--wait-ms", "300"}));
    // A fixed number and date make each push of this result yield the same bytes, so the faulty
    // frames can be derived from one good frame.
    const QJsonObject result{{"field3", 777}, {"date", "231231235959"}};
    const QByteArray clean = push(result).first();
    ASSERT_EQ(line().receive(clean.size()), clean);
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    ASSERT_EQ(answerOf(1), QStringLiteral("ack"));

    QByteArray badSum = clean;
    badSum.back() = char(clean.back() + 1);
    // The literal is split because "\x02E" would be read as the single hex escape 0x2E. The frame
    // gets a letter in front of the whole record and a matching sum, so it passes wellFormed() and
    // fails only as a record.
    QByteArray foreign = "\x02" "E" + clean.mid(1, clean.size() - 3) + etx;
    foreign += char(byteSum(foreign.mid(1)));
    struct Case { const char *mode; QJsonObject parameters; QByteArray sent; };
    const Case cases[] = {
        {"bad_sum", {}, badSum},
        {"cut", {{"keep", 40}}, clean.left(40)},
        {"cut", {}, clean.left(clean.size() / 2)},
        {"no_etx", {}, clean.left(clean.size() - 2) + QByteArray(300 - clean.size() + 2, ' ')},
        {"mismatch", {}, foreign},
        {"replace", {{"hex", "02414203"}}, QByteArray::fromHex("02414203")},
    };
    int id = 1;
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QLatin1String(c.mode), 1, c.parameters));
        EXPECT_EQ(push(result).first(), c.sent) << c.mode;
        // Asks for more than the longest case holds, so bytes beyond the expected ones would be
        // caught too.
        EXPECT_EQ(line().receive(400, 300), c.sent) << c.mode;
        // Nothing is sent back, so each frame ends as "none" after 300 ms, and the next case
        // starts with no frame waiting.
        EXPECT_EQ(answerOf(++id), QStringLiteral("none")) << c.mode;
    }
    EXPECT_EQ(recordOf(foreign).left(1), QStringLiteral("E"));
    EXPECT_FALSE(record.match(recordOf(foreign)).hasMatch());
    EXPECT_EQ(cases[3].sent.size(), 300);
    EXPECT_FALSE(cases[3].sent.contains(etx));
    EXPECT_FALSE(device().fault(QStringLiteral("silence"))) << "a fault for answers, which it never gives";
}

TEST_F(Nutrunner, ASplitFrameComesInPiecesAndAnEarlyAnswerIsNoted)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, {{"at", QJsonArray{10, 40}}, {"pause_ms", 250}}));
    const QByteArray frame = push().first();
    EXPECT_EQ(line().receive(10), frame.left(10));
    // Looks for 150 ms into a pause of 250 ms, which leaves time to send the early ACK before the
    // frame is complete.
    EXPECT_EQ(line().receive(1, 150), QByteArray()) << "a pause after the first piece";
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    EXPECT_EQ(line().receive(30), frame.mid(10, 30));
    EXPECT_EQ(line().receive(1, 150), QByteArray()) << "a pause after the second piece";
    EXPECT_EQ(line().receive(frame.size() - 40), frame.mid(40));
    ASSERT_TRUE(line().send(QByteArray(1, nak)));
    const QJsonObject entry = answered(1);
    // An answer that comes before the last piece is kept apart as "early" and does not settle the
    // frame; the NAK after the last piece does.
    EXPECT_EQ(entry.value(QStringLiteral("early")).toString(), QStringLiteral("06"));
    EXPECT_EQ(entry.value(QStringLiteral("answer")).toString(), QStringLiteral("nak"));
    QStringList pieces;
    for (const QByteArray &piece : {frame.left(10), frame.mid(10, 30), frame.mid(40)})
        pieces << QString::fromLatin1(piece.toHex());
    EXPECT_EQ(device().replies(), pieces);
}

TEST_F(Nutrunner, APacedFrameTakesTheTimeOfItsLine)
{
    ASSERT_NO_FATAL_FAILURE(start({"--pace", "9600"}));
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = push().first();
    EXPECT_EQ(line().receive(frame.size()), frame);
    // At ten bits a byte, 61 bytes are 610 bits, or 63.5 ms at 9600 baud.
    EXPECT_GE(clock.elapsed(), 55) << "61 bytes take 64 ms at 9600 baud";
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    EXPECT_EQ(answerOf(1), QStringLiteral("ack"));
    const QStringList writes = device().replies();
    // 61 bytes make twelve writes of five and a last one of a single byte.
    EXPECT_EQ(writes.size(), 13) << "five bytes at a time";
    EXPECT_EQ(QByteArray::fromHex(writes.join(QString()).toLatin1()), frame);
}

TEST_F(Nutrunner, ARefusedOrUnansweredFrameGoesOutAgainClean)
{
    ASSERT_NO_FATAL_FAILURE(start({"--wait-ms", "300", "--resend", "1"}));
    // The faults are used up in the order they are armed: the first frame gets the wrong sum, the
    // second is cut to 20 bytes. The resends find no fault left and go out clean.
    ASSERT_TRUE(device().fault(QStringLiteral("bad_sum")));
    ASSERT_TRUE(device().fault(QStringLiteral("cut"), 1, {{"keep", 20}}));
    const QList<QByteArray> frames = push({{"count", 2}});
    ASSERT_EQ(frames.size(), 2);
    const QByteArray first = line().receive(frames.at(0).size());
    EXPECT_EQ(first, frames.at(0));
    EXPECT_FALSE(wellFormed(first)) << "the sum is wrong";
    ASSERT_TRUE(line().send(QByteArray(1, nak)));
    const QByteArray again = line().receive(first.size());
    // The resend differs from the first sending in its sum byte alone.
    EXPECT_EQ(again.left(first.size() - 1), first.left(first.size() - 1));
    EXPECT_TRUE(wellFormed(again));
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    EXPECT_EQ(line().receive(20), frames.at(1));
    const QByteArray whole = line().receive(first.size());
    EXPECT_EQ(fieldsOf(whole).value(2), QStringLiteral("00000002")) << "the cut frame comes whole after the wait";
    ASSERT_TRUE(line().send(QByteArray(1, nak)));
    // Entry 4 is the resend of the cut frame: entries 1 and 2 are the two pushes, and entry 3 is
    // the resend of the first.
    EXPECT_EQ(answerOf(4), QStringLiteral("nak"));
    EXPECT_EQ(line().drain(500), QByteArray()) << "sent again once only";
    QStringList history;
    for (const QJsonValue &entry : entries()) {
        // An original reads as 0, which cannot be confused with a resend since ids start at 1.
        const int resendOf = entry[QStringLiteral("resend_of")].toInt();
        history << entry[QStringLiteral("answer")].toString() + '/' + QString::number(resendOf);
    }
    EXPECT_EQ(history, QStringList({"nak/0", "none/0", "ack/1", "nak/2"}));
}

TEST_F(Nutrunner, SwitchedOffItHoldsItsRecordsUntilItIsBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The long pause after byte 25 gives the test time to switch the device off in the middle of
    // the frame.
    ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, {{"at", 25}, {"pause_ms", 400}}));
    const QByteArray cut = push().first();
    EXPECT_EQ(line().receive(25), cut.left(25));
    order("away");
    EXPECT_EQ(answerOf(1), QStringLiteral("none"));
    EXPECT_EQ(answered(1).value(QStringLiteral("sent")).toString().toLatin1(), cut.left(25).toHex());
    const QByteArray held = push().first();
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    // 600 ms outlasts the 400 ms pause, so a remainder that was merely delayed would show up here.
    EXPECT_EQ(line().drain(600), QByteArray()) << "neither the rest of the cut frame nor the held one";
    order("back");
    EXPECT_EQ(line().receive(held.size()), held);
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    EXPECT_EQ(answerOf(2), QStringLiteral("ack"));
    EXPECT_EQ(order("pushes").value(QStringLiteral("stray")).toArray(), QJsonArray())
        << "what came while it was off is gone";

    // Timed from the order, whose time away has begun before its answer
    // comes back.
    QElapsedTimer clock;
    clock.start();
    order("away", {{"ms", 500}});
    // Pushed while the device is away, so the frame's arrival marks the end of the 500 ms.
    const QByteArray later = push().first();
    EXPECT_EQ(line().receive(later.size()), later);
    EXPECT_GE(clock.elapsed(), 400) << "it comes back by itself";
    ASSERT_TRUE(line().send(QByteArray(1, ack)));
    EXPECT_EQ(answerOf(3), QStringLiteral("ack"));
}

} // namespace
