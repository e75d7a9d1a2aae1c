// The scripted servo drives on serial lines: the Lust drive (LustBus), the
// TECO drive (its ASCII commands) and the SmartMotor (its command language).
// Frames are written out by hand from the protocols; memory is set and
// checked on the control port.

#include "onaserialline.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds text access to the control port, because ScriptedDevice::get() and set() carry integers
// only. Tests that need their own device options use this fixture directly and call startScript()
// themselves; the fixtures derived from it start one drive with its default options.
class OnALine : public OnASerialLine
{
protected:
    // The text travels as the single element 0 of the area. An answer without "ok" counts as
    // false, so a refused order fails the ASSERT_TRUE around the call.
    bool setText(const QString &area, const QString &text)
    {
        const QJsonObject order{{"op", "set"}, {"area", area}, {"start", 0}, {"values", QJsonArray{text}}};
        return device().control(order).value(QStringLiteral("ok")).toBool();
    }
    // An answer without "values" gives an empty string, so a refused order looks the same here as
    // an empty text.
    QString text(const QString &area)
    {
        const QJsonObject order{{"op", "get"}, {"area", area}, {"start", 0}, {"count", 1}};
        return device().control(order).value(QStringLiteral("values")).toArray().at(0).toString();
    }
};

// -- Lust ----------------------------------------------------------------------

const char EOT = '\x04', STX = '\x02', ETX = '\x03', ENQ = '\x05', ACK = '\x06', NAK = '\x15';

// Folds the bytes with XOR from 0. A zero byte leaves the result unchanged, and so does a pair of
// equal bytes.
char xorOf(const QByteArray &bytes)
{
    char check = 0;
    for (const char c : bytes)
        check ^= c;
    return check;
}

// A read carries no check byte: EOT, the station letter, the digits and ENQ. Station letters count
// from '@' for station 0, so the default 'A' is station 1.
QByteArray lustRead(const QByteArray &digits, char station = 'A')
{
    return EOT + QByteArray(1, station) + digits + ENQ;
}

// The check covers the text and its ETX but neither STX nor the station letter, so the same text
// has the same check byte for every station.
QByteArray lustWrite(const QByteArray &text, char station = 'A')
{
    return EOT + QByteArray(1, station) + STX + text + ETX + xorOf(text + ETX);
}

// Same frame as a write without the leading EOT. The check is computed afresh for whatever text is
// given, so a malformed answer built here still has a matching check byte.
QByteArray lustAnswer(const QByteArray &text, char station = 'A')
{
    return QByteArray(1, station) + STX + text + ETX + xorOf(text + ETX);
}

QByteArray lustReply(char code, char station = 'A')
{
    return QByteArray(1, station) + code;
}

class Lust : public OnALine
{
protected:
    // Every test starts its own drive, so values set by one test do not reach the next. A fatal
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("servo/lustdrive.py"))); }
    QString parameter(int number) { return QStringLiteral("P%1").arg(number); }
};

TEST_F(Lust, ReadsAndWritesEveryFormAsTheFramesSay)
{
    // Pins the helpers to literal bytes first; the later expectations are built with the same
    // helpers and could not show a mistake in them.
    EXPECT_EQ(lustRead("20005"), QByteArray::fromHex("04413230303035" "05"));
    EXPECT_EQ(lustWrite("20100=012C"), QByteArray::fromHex("04410232303130303d30313243" "03") + char(0x7D))
        << "20100=012C with ETX folds to 0x7D";
    ASSERT_TRUE(device().set(parameter(5), 0, {0x012C}));
    EXPECT_EQ(answerTo(lustRead("20005"), lustAnswer("20005=012C")), lustAnswer("20005=012C"));

    struct Case
    {
        QByteArray write;
        QByteArray read;
        QByteArray answer;
        int parameter;
        int index;
        // Expected elements as get() returns them. Words and bytes come back unsigned (FED4 as
        // 0xFED4), double words as their 32-bit pattern, hence the int() casts and -250 for
        // FFFFFF06.
        QList<int> stored;
    };
    // A leading 2 is followed by a four-digit parameter number: 20100 is P100. A leading 7 adds an
    // index and a count in its last four digits: 700120000702 is P12 from index 7, two values. The
    // data digits divide by that count, so 123400AB gives the words 0x1234 and 0xAB, while 7F80
    // gives the bytes 0x7F and 0x80.
    const Case cases[] = {
        {"20100=FED4", "20100", "20100=FED4", 100, 0, {0xFED4}},
        {"20031=89ABCDEF", "20031", "20031=89ABCDEF", 31, 0, {int(0x89ABCDEF)}},
        {"20034=00018000", "20034", "20034=00018000", 34, 0, {0x18000}},
        {"20033=001E", "20033", "20033=001E", 33, 0, {0x1E}},
        {"20030=F6", "20030", "20030=F6", 30, 0, {0xF6}},
        {"700120000702=123400AB", "700120000702", "700120000702=123400AB", 12, 7, {0x1234, 0xAB}},
        {"700070000301=FFFFFF06", "700070000301", "700070000301=FFFFFF06", 7, 3, {-250}},
        {"700040000202=7F80", "700040000202", "700040000202=7F80", 4, 2, {0x7F, 0x80}},
        {"700370000102=FFFE800000010000", "700370000102", "700370000102=FFFE800000010000", 37, 1,
         {int(0xFFFE8000), 0x10000}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(answerTo(lustWrite(c.write), lustReply(ACK)), lustReply(ACK)) << c.write.constData();
        // Checks the memory between write and read, so that a drive which merely repeated the
        // written text would not pass.
        EXPECT_EQ(device().get(parameter(c.parameter), c.index, c.stored.size()), c.stored) << c.write.constData();
        EXPECT_EQ(answerTo(lustRead(c.read), lustAnswer(c.answer)), lustAnswer(c.answer)) << c.read.constData();
        EXPECT_EQ(answerTo(QByteArray(1, EOT), {}), QByteArray()) << "the close is not answered";
    }
}

TEST_F(Lust, ATextParameterTakesTheTextFrameAndAnswersItsText)
{
    // The terminating zero is sent inside the frame and needs no change of the check, as XOR with
    // 0 has no effect. It is not part of the text the control port or a later read gives back.
    EXPECT_EQ(answerTo(lustWrite(QByteArray("20035=axis one") + '\0'), lustReply(ACK)), lustReply(ACK));
    EXPECT_EQ(text(parameter(35)), QStringLiteral("axis one"));
    ASSERT_TRUE(setText(parameter(35), QStringLiteral("ready")));
    EXPECT_EQ(answerTo(lustRead("20035"), lustAnswer("20035=ready")), lustAnswer("20035=ready"));
    EXPECT_EQ(answerTo(lustWrite("700350000001=41"), lustReply(NAK)), lustReply(NAK)) << "no indexed write of a text";
}

TEST_F(Lust, RefusalsAndOtherStationsChangeNothing)
{
    // 0x5555 differs from every value the writes below try to put into P20, so a write that got
    // through would show in the last check.
    ASSERT_TRUE(device().set(parameter(20), 0, {0x5555}));
    QByteArray wrongCheck = lustWrite("20020=0001");
    wrongCheck[wrongCheck.size() - 1] = wrongCheck.back() ^ 0x01;
    // In order: a wrong check byte, too few and too many data digits for P20, an unknown
    // parameter, an index P12 does not have, a read of the unknown parameter, and an indexed read
    // with count 0. All but the first have a valid frame, so the refusal comes from their content.
    const QByteArray refused[] = {wrongCheck, lustWrite("20020=01"), lustWrite("20020=000001"), lustWrite("20099=0001"),
                                  lustWrite("700120001601=0001"), lustRead("20099"), lustRead("700120000000")};
    for (const QByteArray &request : refused) {
        EXPECT_EQ(answerTo(request, lustReply(NAK)), lustReply(NAK)) << request.toHex().constData();
        answerTo(QByteArray(1, EOT), {});
    }
    // These get silence instead of a NAK: two requests for station 'B', one without EOT and
    // station, and one where a new EOT comes before ENQ. The last literal is split because
    // "\x04A200" would take the hex digits that follow into the escape.
    const QByteArray unanswered[] = {lustRead("20020", 'B'), lustWrite("20020=0001", 'B'), "20020\x05",
                                     "\x04" "A200\x04"};
    for (const QByteArray &request : unanswered)
        EXPECT_EQ(answerTo(request, {}), QByteArray()) << request.toHex().constData();
    EXPECT_EQ(device().get(parameter(20), 0, 1), QList<int>{0x5555});
}

TEST_F(Lust, FaultsComeOnceAndTheNextAnswerIsRight)
{
    ASSERT_TRUE(device().set(parameter(5), 0, {0x012C}));
    const QByteArray read = lustRead("20005");
    const QByteArray right = lustAnswer("20005=012C");
    QByteArray badCheck = right;
    // Inverts all bits of the check byte, so it cannot match while the text stays right.
    badCheck[badCheck.size() - 1] = badCheck.back() ^ char(0xFF);
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray request;
        QByteArray reply;
    };
    // Each fault is ordered for one request. The faulty answers from lustAnswer() have a correct
    // check, so only the named part is wrong; the 'B' answer differs from the right one in its
    // first byte alone. Keeping 5 bytes leaves the station, STX and "200". The last write sends
    // 012C, the value already stored, so the read after it is right whether or not the write was
    // carried out.
    const Case cases[] = {
        {"nak", {}, read, lustReply(NAK)},
        {"no_equals", {}, read, lustAnswer("20005012C")},
        {"station", {}, read, lustAnswer("20005=012C", 'B')},
        {"value", {{"text", "12.5"}}, read, lustAnswer("20005=12.5")},
        {"garble", {}, read, badCheck},
        {"cut", {{"keep", 5}}, read, right.left(5)},
        {"silence", {}, read, QByteArray()},
        {"nak", {{"kind", "write"}}, lustWrite("20005=0001"), lustReply(NAK)},
        {"cut", {{"keep", 1}}, lustWrite("20005=012C"), "A"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(answerTo(c.request, c.reply), c.reply) << c.mode;
        EXPECT_EQ(answerTo(read, right), right) << "after " << c.mode;
        EXPECT_EQ(answerTo(QByteArray(1, EOT), {}), QByteArray());
    }
    EXPECT_EQ(device().get(parameter(5), 0, 1), QList<int>{0x012C}) << "a refused write stores nothing";
}

TEST_F(Lust, TheRequestLogHoldsTheClosesApart)
{
    ASSERT_TRUE(device().clearLog());
    answerTo(lustRead("20005"), lustAnswer("20005=0000"));
    answerTo(QByteArray(1, EOT), {});
    // The close gets no answer that would prove its arrival, so the log is awaited until it holds
    // two requests. The close must be an entry of its own, not joined to the read before it.
    EXPECT_EQ(device().requestsOnceHeard(2), (QStringList{lustRead("20005").toHex(), "04"}));
}

TEST_F(OnALine, ALustDriveAnswersEachOfItsStationsWithItsParameters)
{
    // Stations 0 and 3 are the letters '@' and 'C'. The parameter table given here is used in
    // place of the default one, which is why P5 is refused below.
    ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("servo/lustdrive.py"),
                                  {"--station", "0,3", "--parameters", "12:INT16:9,900:INT8"}));
    EXPECT_EQ(answerTo(lustWrite("700120000702=FFFE0003", 'C'), lustReply(ACK, 'C')), lustReply(ACK, 'C'));
    // Written as 'C' and read as '@': both stations answer from one memory.
    EXPECT_EQ(answerTo(lustRead("700120000702", '@'), lustAnswer("700120000702=FFFE0003", '@')),
              lustAnswer("700120000702=FFFE0003", '@'));
    EXPECT_EQ(answerTo(lustWrite("20900=80", '@'), lustReply(ACK, '@')), lustReply(ACK, '@'));
    EXPECT_EQ(device().get(QStringLiteral("P900"), 0, 1), QList<int>{0x80});
    EXPECT_EQ(answerTo(lustRead("20005", 'C'), lustReply(NAK, 'C')), lustReply(NAK, 'C')) << "not in its table";
    // P12 is in the table, so the silence is due to the station 'A' alone.
    EXPECT_EQ(answerTo(lustRead("20012"), {}), QByteArray()) << "station 1 is another drive";
}

TEST_F(Lust, ADriveThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(device().goAway(800));
    EXPECT_EQ(answerTo(lustRead("20005"), {}), QByteArray());
    // Counted from the end of the unanswered exchange, so the wait outlasts the 800 ms however
    // long that exchange took.
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    EXPECT_EQ(answerTo(lustRead("20005"), lustAnswer("20005=0000")), lustAnswer("20005=0000"));
}

// -- TECO ----------------------------------------------------------------------

QByteArray teco(const QByteArray &text)
{
    uchar sum = 0;
    for (const char c : text)
        sum += uchar(c);
    return text + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}

class Teco : public OnALine
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("servo/tecodrive.py"))); }
};

const QString TecoParameters = QStringLiteral("P");

TEST_F(Teco, CommandsReadAndWriteWordsAndDoubleWords)
{
    EXPECT_EQ(teco("R521"), QByteArray("R521EA"));
    // The parameter number is hexadecimal in the commands: 521 addresses element 0x21. R5 answers
    // the low word of 0x00ABCDEF, L5 all of it.
    ASSERT_TRUE(device().set(TecoParameters, 0x21, {0x00ABCDEF}));
    EXPECT_EQ(answerTo("R521EA", teco("%CDEF")), teco("%CDEF"));
    EXPECT_EQ(answerTo(teco("L521"), teco("%00ABCDEF")), teco("%00ABCDEF"));

    struct Case
    {
        QByteArray write;
        QByteArray read;
        QByteArray answer;
        int parameter;
        int stored;
    };
    // The rows build on each other. W5 replaces the low word only: 0x00ABCDEF set above becomes
    // 0x00AB012C, and FFFE8000 from the M5 row becomes FFFEBEEF in the next, which also shows that
    // lower-case digits are taken.
    const Case cases[] = {
        {"W521012C", "R521", "%012C", 0x21, 0x00AB012C},
        {"M510FFFE8000", "L510", "%FFFE8000", 0x10, int(0xFFFE8000)},
        {"W510beef", "R510", "%BEEF", 0x10, int(0xFFFEBEEF)},
        {"M5FF00000001", "R5FF", "%0001", 0xFF, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(answerTo(teco(c.write), "%"), QByteArray("%")) << c.write.constData();
        EXPECT_EQ(device().get(TecoParameters, c.parameter, 1), QList<int>{c.stored}) << c.write.constData();
        EXPECT_EQ(answerTo(teco(c.read), teco(c.answer)), teco(c.answer)) << c.read.constData();
    }
}

TEST_F(Teco, ACommandItCannotTakeIsAnsweredWithTheErrorMark)
{
    QByteArray wrongSum = teco("W5210001");
    // Picks a digit that surely differs from the present one. Here the sum is B0, so it becomes
    // B1.
    wrongSum[wrongSum.size() - 1] = wrongSum.back() == '0' ? '1' : '0';
    // The other two have a correct sum and fail on a character that is no hex digit, one in the
    // data and one in the parameter number.
    const QByteArray refused[] = {wrongSum, teco("W52100G1"), teco("R5X1")};
    for (const QByteArray &request : refused)
        EXPECT_EQ(answerTo(request, "!"), QByteArray("!")) << request.constData();
    EXPECT_EQ(answerTo("Q5", {}), QByteArray()) << "no command";
    EXPECT_EQ(device().get(TecoParameters, 0x21, 1), QList<int>{0});
}

TEST_F(Teco, FaultsComeOnceAndTheNextAnswerIsRight)
{
    ASSERT_TRUE(device().set(TecoParameters, 0x21, {0xBEEF}));
    const QByteArray right = teco("%BEEF");
    QByteArray badSum = right;
    // The sum of "%BEEF" is 37, so this gives 38. Adding 1 leaves a hex digit only because the
    // last one is 7; with 9 or F it would not.
    badSum[badSum.size() - 1] = char(badSum.back() + 1);
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray request;
        QByteArray reply;
    };
    // The "lower" answer has its sum taken over the lower-case text, giving "%beefb7" and not the
    // 37 of the upper-case form. The "mark" write sends the stored BEEF again, so the read after
    // it is right in either case, while the "error" write sends 0001 to show that nothing is
    // stored.
    const Case cases[] = {
        {"error", {}, teco("R521"), "!"},
        {"long", {}, teco("R521"), right + "00"},
        {"bad_sum", {}, teco("R521"), badSum},
        {"lower", {}, teco("R521"), teco("%beef").toLower()},
        {"cut", {{"keep", 5}}, teco("R521"), right.left(5)},
        {"silence", {}, teco("R521"), QByteArray()},
        {"error", {{"kind", "write"}}, teco("W5210001"), "!"},
        {"mark", {{"char", "?"}}, teco("W521BEEF"), "?"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(answerTo(c.request, c.reply), c.reply) << c.mode;
        EXPECT_EQ(answerTo(teco("R521"), right), right) << "after " << c.mode;
    }
    // Seven characters, the mark, four digits and two of sum, plus the two added by "long".
    EXPECT_EQ(right.size() + 2, 9) << "the long answer of R5";
    EXPECT_EQ(device().get(TecoParameters, 0x21, 1), QList<int>{0xBEEF}) << "an error answer stores nothing";
}

TEST_F(Teco, ADriveThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(device().goAway(800));
    EXPECT_EQ(answerTo(teco("R521"), {}), QByteArray());
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    EXPECT_EQ(answerTo(teco("R521"), teco("%0000")), teco("%0000"));
}

// -- SmartMotor ----------------------------------------------------------------

QByteArray motor(const QByteArray &text, int station = 1)
{
    return char(0x80 + station) + text + '\r';
}

class SmartMotor : public OnALine
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("servo/smartmotor.py"))); }
};

TEST_F(SmartMotor, ReportsAssignmentsAndCommandsAsTheLanguageSays)
{
    EXPECT_EQ(motor("RPA"), QByteArray::fromHex("815250410d"));
    ASSERT_TRUE(device().set(QStringLiteral("PA"), 0, {-250}));
    // A report is answered by its own echo, a space, the value and a carriage return; an
    // assignment or command by its echo alone.
    EXPECT_EQ(answerTo(motor("RPA"), "RPA -250\r"), QByteArray("RPA -250\r"));

    struct Case
    {
        QByteArray assignment;
        QByteArray report;
        QByteArray answer;
    };
    // Values are reported in the width and sign of their variable: MODE=200 comes back as 200 -
    // 256 = -56 and ab[3]=255 as -1, whereas AT keeps 4294967295 unsigned. The PT row is also
    // needed further down, where G moves to that target.
    const Case cases[] = {
        {"PT=1000", "RPT", "RPT 1000\r"},       {"AT=4294967295", "RAT", "RAT 4294967295\r"},
        {"T=-2", "RT", "RT -2\r"},              {"MODE=200", "RMODE", "RMODE -56\r"},
        {"al[12]=-7", "Ral[12]", "Ral[12] -7\r"}, {"aw[5]=-2", "Raw[5]", "Raw[5] -2\r"},
        {"ab[3]=255", "Rab[3]", "Rab[3] -1\r"}, {"q=1", "Rq", "Rq 1\r"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(answerTo(motor(c.assignment), c.assignment + '\r'), c.assignment + '\r');
        EXPECT_EQ(answerTo(motor(c.report), c.answer), c.answer);
    }
    ASSERT_TRUE(device().set(QStringLiteral("W"), 2, {0x0008}));
    EXPECT_EQ(answerTo(motor("RW(2)"), "RW(2) 8\r"), QByteArray("RW(2) 8\r"));
    ASSERT_TRUE(device().set(QStringLiteral("Bp"), 0, {1}));
    EXPECT_EQ(answerTo(motor("RBp"), "RBp 1\r"), QByteArray("RBp 1\r"));
    EXPECT_EQ(answerTo(motor("G"), "G\r"), QByteArray("G\r"));
    // PA was set to -250 at the start, so 1000 can only come from the move to PT.
    EXPECT_EQ(device().get(QStringLiteral("PA"), 0, 1), QList<int>{1000}) << "G moves to the target";
    EXPECT_EQ(answerTo(motor("X"), "X\r"), QByteArray("X\r"));
}

TEST_F(SmartMotor, WhatItCannotCarryOutIsEchoedAlone)
{
    // An accepted assignment has the same echo, so the answer cannot tell a refusal; the memory
    // checks after the loop do that for Bp and PA. PA=12.5 must leave 0 and not be cut to 12. For
    // the two reports the missing value is the sign.
    const QByteArray refused[] = {"Bp=1", "W=5", "PA=12.5", "al[51]=1", "RFOO", "Ral[51]"};
    for (const QByteArray &text : refused)
        EXPECT_EQ(answerTo(motor(text), text + '\r'), text + '\r');
    EXPECT_EQ(device().get(QStringLiteral("Bp"), 0, 1), QList<int>{0});
    EXPECT_EQ(device().get(QStringLiteral("PA"), 0, 1), QList<int>{0});
    EXPECT_EQ(answerTo(motor("PA=5", 2), {}), QByteArray()) << "another motor";
    EXPECT_EQ(answerTo("RPA\r", {}), QByteArray()) << "no address byte";
}

TEST_F(SmartMotor, FaultsComeOnceAndTheNextAnswerIsRight)
{
    ASSERT_TRUE(device().set(QStringLiteral("PA"), 0, {-250}));
    const QByteArray right("RPA -250\r");
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray request;
        QByteArray reply;
    };
    // Keeping 6 characters leaves "RPA -2", which ends inside the number and lacks the carriage
    // return. The silent write sends the value PA already has, so the read after it does not
    // depend on whether it was stored.
    const Case cases[] = {
        {"value", {{"text", "12.5"}}, motor("RPA"), "RPA 12.5\r"},
        {"cut", {{"keep", 6}}, motor("RPA"), right.left(6)},
        {"silence", {}, motor("RPA"), QByteArray()},
        {"silence", {{"kind", "write"}}, motor("PA=-250"), QByteArray()},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(answerTo(c.request, c.reply), c.reply) << c.mode;
        EXPECT_EQ(answerTo(motor("RPA"), right), right) << "after " << c.mode;
    }
}

TEST_F(OnALine, ASmartMotorAnswersEachOfItsAddresses)
{
    ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("servo/smartmotor.py"), {"--station", "0,3"}));
    EXPECT_EQ(answerTo(motor("PA=17", 3), "PA=17\r"), QByteArray("PA=17\r"));
    // Station 0 reports what was written through station 3, so both addresses reach the same
    // motor; station 1 is not in the list and stays silent.
    EXPECT_EQ(answerTo(motor("RPA", 0), "RPA 17\r"), QByteArray("RPA 17\r"));
    EXPECT_EQ(answerTo(motor("RPA", 1), {}), QByteArray());
}

TEST_F(SmartMotor, AMotorThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(device().goAway(800));
    // The silence must be seen while the motor is still deaf, so this exchange comes straight
    // after the order.
    EXPECT_EQ(answerTo(motor("RPA"), {}), QByteArray());
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    EXPECT_EQ(answerTo(motor("RPA"), "RPA 0\r"), QByteArray("RPA 0\r"));
}

} // namespace
