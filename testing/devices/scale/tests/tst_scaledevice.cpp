/*
 * Sends text commands to the scripted weighing board over a serial line and checks its answers,
 * its stored settings and its behaviour under injected faults. A command runs from a dollar sign
 * to a hash sign, and the usual answer ends in CR LF. Each test starts its own board with start(),
 * talks to it through line(), and reads or presets its state through device(), which does not pass
 * over the serial line. Because the line is one stream of bytes, a test has to take in the whole
 * answer before it sends the next command, and expectAnswer() checks that nothing is left over.
 */
#include "onaserialline.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray ok("$Command OK!#\r\n");
const QByteArray error("$Command error!#\r\n");
const QByteArray overRange("$Over range!#\r\n");

// The defaults are the limits and capture rate the board starts with, so a test names only what it
// has changed. The load cell has no default and must be given.
QByteArray boardInformation(const char *loadcell, const char *plus = "3000g", const char *minus = "-3000g",
                            const char *rate = "100ms")
{
    return QByteArray("Weighing board V1.3\r\nLoadcell :") + loadcell + "\r\nLimit Plus : " + plus
           + "\r\nLimit Minus : " + minus + "\r\nCapture rate : " + rate + "\r\n";
}

class ScaleBoard : public OnASerialLine
{
protected:
    ScaleBoard()
        : OnASerialLine(QStringLiteral("scale/scaledevice.py"))
    {
    }

    void expectAnswer(const QByteArray &command, const QByteArray &answer)
    {
        // Asks for exactly as many bytes as the answer should have. A longer answer would pass
        // this line, so the drain below looks for the rest, which would otherwise be taken for the
        // start of the next answer.
        EXPECT_EQ(line().ask(command, answer.size()), answer) << command.constData();
        EXPECT_EQ(line().drain(), QByteArray()) << command.constData() << ": nothing after the answer";
    }
    int value(const char *area, int index = 0)
    {
        const QList<int> values = device().get(QString::fromLatin1(area), index, 1);
        return values.isEmpty() ? -99999 : values.first();
    }
    // How often the board carried out each command, by name.
    int taken(const char *command)
    {
        // The position of a name is its index in the TAKEN area, from 0 for refused to 14 for
        // saverate, so the order must stay in step with the script. A misspelt name gives index
        // -1.
        const QStringList names = {"refused", "boardid", "read", "ratehi", "ratelow", "uartouton", "uartoutoff",
                                   "reset", "caprate", "start", "readbuf", "limit", "capacity", "set", "saverate"};
        return value("TAKEN", names.indexOf(QString::fromLatin1(command)));
    }
};

TEST_F(ScaleBoard, TheBoardInformationNamesItsSettings)
{
    ASSERT_NO_FATAL_FAILURE(start());
    expectAnswer("$boardid#", boardInformation("5Kg"));
    struct Case { int capacity; const char *loadcell; };
    // Whole thousands of grams are shown in Kg, anything else in g: 23000 becomes 23Kg, but 1500
    // stays 1500g. Zero is shown as 0g although it divides evenly.
    const Case cases[] = {{500, "500g"}, {23000, "23Kg"}, {1000, "1Kg"}, {1500, "1500g"}, {0, "0g"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(QStringLiteral("CAPACITY"), 0, {c.capacity}));
        expectAnswer("$boardid#", boardInformation(c.loadcell));
    }
    // Index 0 is the upper limit and index 1 the lower. The capacity is still 0 from the last row
    // above, hence the 0g expected below.
    ASSERT_TRUE(device().set(QStringLiteral("LIMIT"), 0, {12, -4000}));
    ASSERT_TRUE(device().set(QStringLiteral("CAPRATE"), 0, {10000}));
    expectAnswer("$boardid#", boardInformation("0g", "12g", "-4000g", "10000ms"));
    // One request at the start, five in the loop and one after the settings were changed.
    EXPECT_EQ(taken("boardid"), 7);
}

TEST_F(ScaleBoard, TheWeightLineAndTheReset)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { int grams; QByteArray line; };
    // The number is padded on the left to three characters, sign included, so 7 gets two spaces
    // and -5 gets one. Longer numbers such as -2500 simply make the line longer.
    const Case cases[] = {{0, "  0g \r\n"}, {7, "  7g \r\n"}, {-5, " -5g \r\n"}, {1234, "1234g \r\n"},
                          {-2500, "-2500g \r\n"}, {100, "100g \r\n"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(device().set(QStringLiteral("WEIGHT"), 0, {c.grams}));
        expectAnswer("$read#", c.line);
    }
    expectAnswer("$reset#", "  0g \r\n");
    EXPECT_EQ(value("WEIGHT"), 0);
    expectAnswer("$read#", "  0g \r\n");
    // Six reads in the loop and one after the reset. The reset answers with a weight line too but
    // is not counted as a read.
    EXPECT_EQ(taken("read"), 7);
    EXPECT_EQ(taken("reset"), 1);
}

TEST_F(ScaleBoard, ControlCommandsAreAnsweredAndKept)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case { const char *command; QByteArray answer; const char *area; int index; int value; };
    // The rows build on one another: a refused command must leave the value set by an earlier row.
    // The accepted limits run from 3 g up to the capacity, in either direction, so +501g is out of
    // range once the capacity has been set to 500 g. A limit without a sign is an error, not a
    // range fault, and command names are case-sensitive.
    const Case cases[] = {
        {"$ratelow#", ok, "RATE", 0, 0},
        {"$ratehi#", ok, "RATE", 0, 1},
        {"$uartouton#", ok, "UARTOUT", 0, 1},
        {"$uartoutoff#", ok, "UARTOUT", 0, 0},
        {"$caprate:10ms#", ok, "CAPRATE", 0, 10},
        {"$caprate:10000ms#", ok, "CAPRATE", 0, 10000},
        {"$caprate:9ms#", error, "CAPRATE", 0, 10000},
        {"$caprate:10001ms#", error, "CAPRATE", 0, 10000},
        {"$limit:+5000g#", ok, "LIMIT", 0, 5000},
        {"$limit:+3g#", ok, "LIMIT", 0, 3},
        {"$limit:+5001g#", overRange, "LIMIT", 0, 3},
        {"$limit:+2g#", overRange, "LIMIT", 0, 3},
        {"$limit:-3g#", ok, "LIMIT", 1, -3},
        {"$limit:-5000g#", ok, "LIMIT", 1, -5000},
        {"$limit:-5001g#", overRange, "LIMIT", 1, -5000},
        {"$limit:-1g#", overRange, "LIMIT", 1, -5000},
        {"$limit:300g#", error, "LIMIT", 0, 3},
        {"$capacity23kg#", ok, "CAPACITY", 0, 23000},
        {"$capacity500g#", ok, "CAPACITY", 0, 500},
        {"$capacity0kg#", error, "CAPACITY", 0, 500},
        {"$capacity101kg#", error, "CAPACITY", 0, 500},
        {"$capacity23000g#", error, "CAPACITY", 0, 500},
        {"$limit:+501g#", overRange, "LIMIT", 0, 3},
        {"$limit:+500g#", ok, "LIMIT", 0, 500},
        {"$set:100g#", ok, "SETPOINT", 0, 100},
        {"$set:-500g#", ok, "SETPOINT", 0, -500},
        {"$set:501g#", error, "SETPOINT", 0, -500},
        {"$set:100#", error, "SETPOINT", 0, -500},
        {"$set:1o0g#", error, "SETPOINT", 0, -500},
        {"$saverate#", ok, "TAKEN", 14, 1},
        {"$Ratehi#", error, "RATE", 0, 1},
        {"$#", error, "RATE", 0, 1},
    };
    for (const Case &c : cases) {
        expectAnswer(c.command, c.answer);
        EXPECT_EQ(value(c.area, c.index), c.value) << c.command;
    }
    // Both kinds of refusal count here: 11 rows answered with the error text and 5 with the range
    // text.
    EXPECT_EQ(taken("refused"), 16);
    // The OK and range answers are equally long, so length alone cannot tell them apart.
    EXPECT_EQ(ok.size(), 15);
    EXPECT_EQ(overRange.size(), 15);
    EXPECT_EQ(error.size(), 18);
}

TEST_F(ScaleBoard, CommandsAreFoundBehindGarbage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    expectAnswer("\r\n  junk$ratelow#", ok);
    // A second dollar sign starts a new command. Had ratehi been carried out, the rate would now
    // be 1, as the line before set it to 0.
    expectAnswer("$ratehi$saverate#", ok);
    EXPECT_EQ(value("RATE"), 0) << "the interrupted command is dropped";
    EXPECT_EQ(taken("saverate"), 1);
    // 71 bytes without a closing hash sign bring no answer.
    EXPECT_EQ(line().ask("$" + QByteArray(70, 'x'), 1, 300), QByteArray());
    // The leading hash sign would close that long run. An error answer would then arrive ahead of
    // the weight, so a plain weight line shows that the run was discarded.
    expectAnswer("#$read#", "  0g \r\n");
}

TEST_F(ScaleBoard, TheCaptureAnswerFollowsTheStartAndComesOnRequest)
{
    ASSERT_NO_FATAL_FAILURE(start({"--step", "2", "--capture-ms", "300"}));
    // A negative sample is sent as 5000 plus its magnitude, so 5010g stands for -10. The sum is
    // formed from the signed values: 10 + 20 - 10 = 20.
    const QByteArray capture("$3#$10g20g5010g#$SUM:20#step=2g\r\n");
    expectAnswer("$readbuf#", capture);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(line().ask("$start#", ok.size()), ok);
    EXPECT_EQ(line().receive(capture.size()), capture);
    // Somewhat below the 300 ms asked for, which leaves room for timer inaccuracy. The clock was
    // started before the command was sent.
    EXPECT_GE(clock.elapsed(), 250) << "the capture takes its time";
    // The edges of that coding: -5000 becomes 10000 and -1 becomes 5001, while 4999 is still
    // positive. The sum is -1.
    ASSERT_TRUE(device().set(QStringLiteral("CAPTURE"), 0, {0, -5000, 4999, 1, -1}));
    ASSERT_TRUE(device().set(QStringLiteral("CAPTURE_COUNT"), 0, {5}));
    expectAnswer("$readbuf#", "$5#$0g10000g4999g1g5001g#$SUM:-1#step=2g\r\n");
    // The samples stay in memory. The count alone decides how many are sent and summed.
    ASSERT_TRUE(device().set(QStringLiteral("CAPTURE_COUNT"), 0, {0}));
    expectAnswer("$readbuf#", "$0#$#$SUM:0#step=2g\r\n");
    EXPECT_EQ(taken("start"), 1);
    EXPECT_EQ(taken("readbuf"), 3);
    // Three answers to readbuf and two to the single start command, its OK and the capture that
    // followed.
    EXPECT_EQ(device().replies().size(), 5) << "the later capture answer is logged";
}

TEST_F(ScaleBoard, FamilyFaultsMisshapeTheNextAnswers)
{
    ASSERT_NO_FATAL_FAILURE(start({"--capture-ms", "0"}));
    const QByteArray capture("$3#$10g20g5010g#$SUM:20#step=1g\r\n");
    struct Case { const char *mode; QJsonObject parameters; const char *command; QByteArray answer; };
    // refuse picks the range text for a limit and the error text otherwise. no_end and miscount
    // leave the OK of a start command alone and act on the capture behind it. miscount adds 1
    // unless told otherwise, so 3 becomes 4, and with -2 it becomes 1. answer replaces only the
    // first answer, so the capture still follows, and its text goes out as UTF-8.
    const Case cases[] = {
        {"refuse", {}, "$ratelow#", error},
        {"refuse", {}, "$limit:+100g#", overRange},
        {"refuse", {}, "$read#", error},
        {"no_end", {}, "$readbuf#", capture.chopped(2)},
        {"no_end", {}, "$start#", ok + capture.chopped(2)},
        {"no_end", {}, "$boardid#", boardInformation("5Kg").chopped(2)},
        {"miscount", {}, "$readbuf#", "$4#$10g20g5010g#$SUM:20#step=1g\r\n"},
        {"miscount", {{"by", -2}}, "$start#", ok + "$1#$10g20g5010g#$SUM:20#step=1g\r\n"},
        {"miscount", {}, "$ratelow#", ok},
        {"answer", {{"text", "$Command error!#\r\n"}}, "$ratehi#", error},
        {"answer", {{"text", "$Over range!#\r\n"}}, "$start#", overRange + capture},
        {"answer", {{"text", "$3#$10g20g5010g#$SUM:35#step=2g\r\n"}}, "$readbuf#",
         "$3#$10g20g5010g#$SUM:35#step=2g\r\n"},
        {"answer", {{"text", "Gewicht: 5 g \u00b1 1\r\n"}}, "$read#", "Gewicht: 5 g \xc2\xb1 1\r\n"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        // One byte more than expected is asked for, so a surplus byte, such as a line end that
        // should be missing, shows up in the comparison.
        EXPECT_EQ(line().ask(c.command, c.answer.size() + 1, 400), c.answer) << c.mode << " " << c.command;
        // An ordinary answer here shows that the fault was used up and has not spoiled the next
        // command.
        expectAnswer("$saverate#", ok);
    }
    // Unlike refuse, the answer fault changes only the text: ratehi was answered with an error and
    // still took effect.
    EXPECT_EQ(value("RATE"), 1) << "refused low, low, then high carried out";
    EXPECT_EQ(value("LIMIT"), 3000) << "a refused limit is not kept";
    // Only the three refuse rows count, not the error text sent by the answer fault.
    EXPECT_EQ(taken("refused"), 3);
}

TEST_F(ScaleBoard, AnEndlessAnswerKeepsComingWithoutItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(start({"--capture-ms", "0"}));
    // Ten chunks 20 ms apart take about 200 ms, well within the 400 ms given to the request below.
    // Asking for 2000 bytes, more than will come, lets the size check see the true total.
    ASSERT_TRUE(device().fault(QStringLiteral("endless"), 1, {{"bytes", 1000}, {"chunk", 100}, {"every_ms", 20}}));
    const QByteArray endless = line().ask("$read#", 2000, 400);
    EXPECT_EQ(endless.size(), 1000);
    EXPECT_FALSE(endless.contains("\r\n"));
    EXPECT_TRUE(endless.startsWith("  0g   0g "));
    ASSERT_TRUE(device().fault(QStringLiteral("endless"), 1, {{"bytes", 300}}));
    // The OK goes out whole and the 300 endless bytes take the place of the capture.
    const QByteArray afterStart = line().ask("$start#", 2000, 400);
    EXPECT_TRUE(afterStart.startsWith(ok));
    EXPECT_EQ(afterStart.size(), ok.size() + 300);
    EXPECT_FALSE(afterStart.mid(ok.size()).contains("\r\n"));
    expectAnswer("$read#", "  0g \r\n");
}

TEST_F(ScaleBoard, TheOutputStreamsWeightsWhileItIsOn)
{
    ASSERT_NO_FATAL_FAILURE(start({"--stream-ms", "50"}));
    ASSERT_TRUE(device().set(QStringLiteral("WEIGHT"), 0, {42}));
    EXPECT_EQ(line().ask("$read#", 7, 400), QByteArray(" 42g \r\n")) << "quiet while the output is off";
    EXPECT_EQ(line().ask("$uartouton#", ok.size()), ok);
    // One weight line is 7 bytes here, so this is three of them.
    const QByteArray streamed = line().receive(3 * 7);
    EXPECT_EQ(streamed, QByteArray(" 42g \r\n").repeated(3));
    // Weight lines already on their way may come before the OK, so only the end of what was
    // received is compared.
    EXPECT_EQ(line().ask("$uartoutoff#", 1000, 300).right(ok.size()), ok);
    // 300 ms is six times the streaming interval, enough for a line to appear if the output were
    // still on.
    EXPECT_EQ(line().drain(300), QByteArray()) << "quiet again";
}

TEST_F(ScaleBoard, GenericFaultsShapeTheAnswerSentAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(device().fault(QStringLiteral("silence")));
    EXPECT_EQ(line().ask("$ratelow#", 1, 400), QByteArray());
    EXPECT_EQ(value("RATE"), 0) << "heard, but not answered";
    ASSERT_TRUE(device().fault(QStringLiteral("cut"), 1, {{"keep", 5}}));
    // All 15 bytes are awaited, but only the first 5 come, so this returns after the 400 ms.
    EXPECT_EQ(line().ask("$ratehi#", ok.size(), 400), ok.left(5));
    expectAnswer("$saverate#", ok);
}

} // namespace
