// The scripted instruments on their transports: the MC700 and the XGS-600 on
// serial lines, the Toshiba controller on UDP at a second loopback address.
// Frames are written out by hand from the protocols; memory is set and
// checked on the control port.

#include "onaserialline.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The memory area these tests name on the control port. Its elements are numbered by the parameter
// read as hex, so "001A" on the line is element 0x1A here.
const QString P = QStringLiteral("P");

// The instruments' cases that start a device of their own.
using OnALine = OnASerialLine;

// -- MC700 ---------------------------------------------------------------------

char mksBcc(const QByteArray &parameter, const QByteArray &value)
{
    // The check starts at 0x21, the code of '!', because callers pass the parameter without that
    // character. The "00" between parameter and value can be left out as well, since two equal
    // bytes cancel in an XOR. For "001A" and "250" the parameter brings 0x21 to 0x51, the value
    // brings that to 0x66, and the closing 0x03 gives 0x65.
    char check = 0x21;
    for (const char c : parameter + value + '\x03')
        check ^= c;
    return check;
}

QByteArray poll(const char *parameter, const char *station = "11")
{
    // A poll ends in 0x05 and carries no check byte, so a malformed one can be told only by its
    // shape.
    return '\x04' + QByteArray(station) + '!' + parameter + "00\x05";
}

QByteArray select(const QByteArray &parameter, const QByteArray &value, const char *station = "11")
{
    // The check leaves out the leading 0x04, the station and the 0x02. A select and a data message
    // with the same parameter and value therefore end in the same byte.
    return '\x04' + QByteArray(station) + '\x02' + '!' + parameter + "00" + value + '\x03' + mksBcc(parameter, value);
}

QByteArray dataMessage(const QByteArray &parameter, const QByteArray &value)
{
    // Built like a select but without 0x04 and station, so a reply does not say which station sent
    // it.
    return "\x02!" + parameter + "00" + value + '\x03' + mksBcc(parameter, value);
}

const QByteArray ack("\x06");
const QByteArray nak("\x15");

class Mc700 : public OnALine
{
protected:
    // An ASSERT inside startScript() leaves only that function. The wrapper passes the failure on,
    // and GoogleTest then skips the test body instead of running it without a device.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("instruments/mc700device.py"))); }
};

TEST_F(Mc700, PollsAndSelectsAnswerAsTheFramesSay)
{
    // The first two checks compare the frame builders with bytes written out by hand. The later
    // expectations come from the same builders, so a mistake in them would otherwise cancel out.
    EXPECT_EQ(poll("001A"), QByteArray::fromHex("043131213030314130300" "5"));
    EXPECT_EQ(select("001A", "250").right(1), QByteArray("\x65")) << "the select of 250 to PV1A";
    ASSERT_TRUE(device().set(P, 0x1A, {250}));
    EXPECT_EQ(answerTo(poll("001A"), dataMessage("001A", "250")), dataMessage("001A", "250"));

    struct Case
    {
        QByteArray parameter;
        QByteArray value;
        int stored;
    };
    const Case cases[] = {{"001A", "300", 300}, {"FFFF", "-7", -7}, {"0100", "2147483647", 2147483647}, {"0000", "0", 0}};
    for (const Case &c : cases) {
        // A value no case writes is stored first, so the read-back proves that the select changed
        // the element. The parameter is hex while the value is decimal text: "FFFF" with "-7"
        // stores -7 in element 65535.
        ASSERT_TRUE(device().set(P, c.parameter.toInt(nullptr, 16), {12345}));
        EXPECT_EQ(answerTo(select(c.parameter, c.value), ack), ack) << c.parameter.constData();
        EXPECT_EQ(device().get(P, c.parameter.toInt(nullptr, 16), 1), QList<int>{c.stored}) << c.parameter.constData();
        EXPECT_EQ(answerTo(poll(c.parameter), dataMessage(c.parameter, c.value)), dataMessage(c.parameter, c.value));
    }
}

// Covers two kinds of rejection. A well-addressed select with a bad check or value gets 0x15,
// while a frame for another station or of the wrong shape gets silence. Element 2 must still hold
// its initial 0 after both groups.
TEST_F(Mc700, RefusedSelectsAndForeignFramesChangeNothing)
{
    QByteArray wrongCheck = select("0002", "5");
    wrongCheck[wrongCheck.size() - 1] = wrongCheck.back() ^ 0x01;
    // "4294967296" is 2 to the 32nd, one more than 32 bits can hold, and is refused like the text
    // "x5". Both frames carry a correct check, so it is the value that is refused.
    const QByteArray refused[] = {wrongCheck, select("0002", "x5"), select("0002", "4294967296")};
    for (const QByteArray &request : refused)
        EXPECT_EQ(answerTo(request, nak), nak) << request.toHex().constData();
    // In order: two frames for station 12, a poll with a two-digit parameter, and a poll closed by
    // 0x03 instead of 0x05. The last literal is split after "\x04" because a hex escape would
    // swallow the digits that follow.
    const QByteArray unanswered[] = {poll("0002", "12"), select("0002", "5", "12"), poll("02"), "\x04" "11!000200\x03"};
    for (const QByteArray &request : unanswered)
        EXPECT_EQ(answerTo(request, {}), QByteArray()) << request.toHex().constData();
    EXPECT_EQ(device().get(P, 2, 1), QList<int>{0});
}

TEST_F(Mc700, FaultsComeOnceAndTheNextAnswerIsRight)
{
    ASSERT_TRUE(device().set(P, 0x1A, {250}));
    QByteArray badCheck = dataMessage("001A", "250");
    // Inverting all eight bits guarantees a check that differs from the right one.
    badCheck[badCheck.size() - 1] = badCheck.back() ^ char(0xFF);
    struct Case
    {
        const char *mode;
        QByteArray request;
        QByteArray reply;
    };
    const Case cases[] = {
        {"bad_bcc", poll("001A"), badCheck},
        {"empty", poll("001A"), QByteArray("\x02!001A\x04")},
        {"eot", poll("001A"), QByteArray("\x04")},
        {"silence", poll("001A"), QByteArray()},
        {"nak", select("001A", "99"), nak},
        {"eot", select("001A", "99"), QByteArray("\x04")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode)));
        EXPECT_EQ(answerTo(c.request, c.reply), c.reply) << c.mode;
        // Polling right after the faulted exchange shows that the fault is used up. After the two
        // selects it also shows that 99 was not stored, because 250 still comes back.
        EXPECT_EQ(answerTo(poll("001A"), dataMessage("001A", "250")), dataMessage("001A", "250")) << "after " << c.mode;
    }
    EXPECT_EQ(device().get(P, 0x1A, 1), QList<int>{250}) << "a refused select stores nothing";
}

TEST_F(Mc700, AControllerThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(device().goAway(800));
    EXPECT_EQ(answerTo(poll("001A"), {}), QByteArray());
    // The sleep counts from after the unanswered poll, so the 800 ms of absence are over with at
    // least 500 ms to spare. Parameter "001A" was not set in this test and reads as 0.
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    EXPECT_EQ(answerTo(poll("001A"), dataMessage("001A", "0")), dataMessage("001A", "0"));
}

// Runs on the plain fixture because Mc700::SetUp() would already have started the script without
// the station list. Writing through station 3 and reading 17 through station 125 shows that the
// stations share one memory. Station 11, the builders' default, is then a foreign one.
TEST_F(OnALine, AnMc700AnswersEachOfItsStations)
{
    ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("instruments/mc700device.py"), {"--station", "3,125"}));
    EXPECT_EQ(answerTo(select("0001", "17", "3"), ack), ack);
    EXPECT_EQ(answerTo(poll("0001", "125"), dataMessage("0001", "17")), dataMessage("0001", "17"));
    EXPECT_EQ(answerTo(poll("0001", "11"), {}), QByteArray());
}

// -- XGS-600 -------------------------------------------------------------------

class Xgs600 : public OnALine
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startScript(QStringLiteral("instruments/xgs600device.py"), {"--gauges", "3"}));
        // The gauge values are JSON strings, so the order is written out for control() instead of
        // going through set(), which the other tests give integers. The texts must come back as
        // stored: "1.2E-03" and "7.600E+02" differ in their number of digits, and "OFF" is no
        // number at all.
        const QJsonObject order{{"op", "set"}, {"area", "GAUGE"}, {"start", 0},
                                {"values", QJsonArray{"1.2E-03", "OFF", "7.600E+02"}}};
        // A reply without "ok" reads as false and fails here too, before a test can run on unset
        // gauges.
        ASSERT_TRUE(device().control(order).value(QStringLiteral("ok")).toBool());
    }
};

const QByteArray pressures(">1.2E-03,OFF,7.600E+02\r");

// In these requests the two digits after '#' are the address and the next two the command. "#050F"
// is the pressure command for address 05 and stays unanswered, while the unknown command 20 at
// address 00 gets "?FF".
TEST_F(Xgs600, CommandsAnswerThePressuresAndTheUnit)
{
    EXPECT_EQ(answerTo("#000F\r", pressures), pressures);
    const int units[] = {0, 1, 2};
    for (const int unit : units) {
        ASSERT_TRUE(device().set(QStringLiteral("UNIT"), 0, {unit}));
        const QByteArray reply = ">0" + QByteArray::number(unit) + '\r';
        EXPECT_EQ(answerTo("#0013\r", reply), reply);
    }
    EXPECT_EQ(answerTo("#0020\r", "?FF\r"), QByteArray("?FF\r")) << "a command it does not know";
    EXPECT_EQ(answerTo("#050F\r", {}), QByteArray()) << "another address";
    const QJsonObject read{{"op", "get"}, {"area", "GAUGE"}, {"start", 1}, {"count", 2}};
    EXPECT_EQ(device().control(read).value(QStringLiteral("values")).toArray(), (QJsonArray{"OFF", "7.600E+02"}));
}

TEST_F(Xgs600, FaultsComeOnceAndTheNextAnswerIsRight)
{
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray reply;
    };
    // For 65 items the three-value group is repeated 22 times, which makes 66, and the last 11
    // characters are cut: the comma, the nine characters of "7.600E+02" and the trailing comma.
    // The list then ends in "OFF". The "cut" reply keeps 5 characters and so has no closing CR.
    const Case cases[] = {
        {"no_prompt", {}, QByteArray("?1.2E-03,OFF,7.600E+02\r")},
        {"items", {{"n", 65}}, ">" + QByteArray("1.2E-03,OFF,7.600E+02,").repeated(22).chopped(11) + '\r'},
        {"data", {{"text", "1.0E-01,,x"}}, QByteArray(">1.0E-01,,x\r")},
        {"silence", {}, QByteArray()},
        {"cut", {{"keep", 5}}, QByteArray(">1.2E")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        EXPECT_EQ(answerTo("#000F\r", c.reply), c.reply) << c.mode;
        EXPECT_EQ(answerTo("#000F\r", pressures), pressures) << "after " << c.mode;
    }
}

TEST_F(Xgs600, AFaultCanWaitForTheUnitCommand)
{
    // The command is given as a number, 0x13, and matches the hex digits in "#0013". The pressure
    // request in between must come through unharmed and leave the fault pending for the unit
    // request.
    ASSERT_TRUE(device().fault(QStringLiteral("no_prompt"), 1, {{"command", 0x13}}));
    EXPECT_EQ(answerTo("#000F\r", pressures), pressures);
    EXPECT_EQ(answerTo("#0013\r", "?00\r"), QByteArray("?00\r"));
    EXPECT_EQ(answerTo("#0013\r", ">00\r"), QByteArray(">00\r"));
}

// -- Toshiba controller ----------------------------------------------------------

const QString controllerAddress = QStringLiteral("127.0.0.2");

QByteArray panelMessage(const QByteArray &text, const char *kind = "\x05R00000101")
{
    // The four-digit length counts the text with its 0x02 and 0x03. The part before the text is 23
    // bytes: 9 for the start, 10 for the kind and 4 for the length. An area read has a 9-byte
    // text, which gives the 32 bytes checked below.
    return "\x01TLT1R051" + QByteArray(kind) + QByteArray::number(text.size()).rightJustified(4, '0') + text;
}

QByteArray controllerAnswer(const QByteArray &text)
{
    return "\x01TLT1R051\x06R00000101" + QByteArray::number(text.size()).rightJustified(4, '0') + text;
}

QByteArray areaRead(const char *code)
{
    // The literal is split after "\x02" because the digits behind it would otherwise be read as
    // part of the hex escape. The other builders split theirs for the same reason.
    return panelMessage("\x02" "012" + QByteArray(code) + "99\x03");
}

QByteArray bitWrite(const char *code, int bit, char value)
{
    return panelMessage("\x02" "010" + QByteArray(code) + QByteArray::number(bit).rightJustified(4, '0') + value + '\x03');
}

const QByteArray acknowledgement = panelMessage("\x02" "00000\x03", "\x06W00000101");
const QByteArray eot("\x04");

QByteArray image(const char *code, const QByteArray &bits)
{
    // One character per point, the first for point 1. '0' and '1' are states and '-' marks a point
    // the controller does not have.
    return controllerAnswer("\x02" "012" + QByteArray(code) + bits + '\x03');
}

class ToshibaController : public ::testing::Test
{
protected:
    // The panel's socket takes a free port on 127.0.0.1 and the controller
    // the same port number on 127.0.0.2.
    void SetUp() override
    {
        // The panel must be bound first: port 0 lets the system choose, and the controller is then
        // started on the number chosen. Two loopback addresses allow both to hold the same port.
        ASSERT_TRUE(panel.bind(QHostAddress(QHostAddress::LocalHost), 0));
        ASSERT_TRUE(controller.startUdp(panel.localPort(), controllerAddress)) << controller.lastError().toStdString();
        ASSERT_EQ(controller.udpPort(), panel.localPort());
    }
    void send(const QByteArray &message)
    {
        ASSERT_EQ(panel.writeDatagram(message, QHostAddress(controllerAddress), controller.udpPort()), message.size());
    }
    // The next datagram, empty when none comes within `timeoutMs`; it must
    // come from the controller's address and port.
    QByteArray datagram(int timeoutMs = 5000)
    {
        // A datagram already queued is taken without waiting, as when several answers follow one
        // request.
        if (!panel.hasPendingDatagrams() && !panel.waitForReadyRead(timeoutMs))
            return {};
        const QNetworkDatagram received = panel.receiveDatagram();
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A
        // datagram from a wrong sender is reported and still handed on.
        EXPECT_EQ(received.senderAddress(), QHostAddress(controllerAddress));
        EXPECT_EQ(received.senderPort(), int(controller.udpPort()));
        return received.data();
    }
    // One exchange: the answer to `message`, then EOT to the acknowledgement.
    QByteArray exchange(const QByteArray &message)
    {
        send(message);
        const QByteArray answer = datagram();
        // The acknowledgement closes the exchange, and the 0x04 it brings must be taken here, or
        // the next datagram() would return it as an answer.
        send(acknowledgement);
        EXPECT_EQ(datagram(), eot) << "the exchange's end";
        return answer;
    }

    // Point 2 of GIO is left out on purpose: it gives the '-' in the images and one of the refused
    // writes.
    ScriptedDevice controller{QStringLiteral("instruments/toshibacontroller.py"), {"--io", "16", "--gio", "12", "--absent", "GIO2"}};
    QUdpSocket panel;
};

TEST_F(ToshibaController, EveryAreaIsReadAndWritten)
{
    EXPECT_EQ(areaRead("10").size(), 32);
    // The control port counts from 0 and the messages from 1. Elements 8 and 10 are thus points 9
    // and 11, the two ones in "0-0000001010".
    ASSERT_TRUE(controller.set(QStringLiteral("GIO"), 8, {1, 0, 1}));
    EXPECT_EQ(exchange(areaRead("10")), image("10", QByteArray(16, '0')));
    EXPECT_EQ(exchange(areaRead("11")), image("11", "0-0000001010"));
    EXPECT_EQ(exchange(areaRead("12")), image("12", QByteArray(128, '0')));

    struct Case
    {
        const char *code;
        const char *area;
        int bit;
        char value;
    };
    const Case cases[] = {{"12", "PIO", 3, '1'}, {"10", "IO", 16, '1'}, {"11", "GIO", 9, '0'}, {"12", "PIO", 128, '1'}};
    for (const Case &c : cases) {
        EXPECT_EQ(bitWrite(c.code, c.bit, c.value).size(), 23 + 12);
        const QByteArray answer = controllerAnswer("\x02" "013" + QByteArray(c.code)
                                                   + QByteArray::number(c.bit).rightJustified(4, '0') + c.value + '\x03');
        EXPECT_EQ(exchange(bitWrite(c.code, c.bit, c.value)), answer) << c.area << c.bit;
        // Point 16 of IO is element 15, hence the bit - 1. Clearing point 9 of GIO leaves only
        // point 11 set, as the last image shows.
        EXPECT_EQ(controller.get(QString::fromLatin1(c.area), c.bit - 1, 1), QList<int>{c.value - '0'}) << c.area << c.bit;
    }
    EXPECT_EQ(exchange(areaRead("11")), image("11", "0-0000000010"));
}

TEST_F(ToshibaController, RequestsItCannotCarryOutAreRefused)
{
    struct Case
    {
        QByteArray message;
        QByteArray text;
    };
    // Points 0 and 17 lie just outside the 16 of IO, point 2 of GIO is absent, area 13 does not
    // exist, and '7' is no state.
    const Case cases[] = {
        {bitWrite("10", 0, '1'), "E03 address out of range"}, {bitWrite("10", 17, '1'), "E03 address out of range"},
        {bitWrite("11", 2, '1'), "E03 address out of range"},
        {bitWrite("13", 1, '1'), "E02 unknown area"}, {bitWrite("12", 1, '7'), "E04 invalid value"},
    };
    for (const Case &c : cases) {
        send(c.message);
        // A refusal comes bare, without the header and length of an ordinary answer. It opens no
        // exchange, so the acknowledgement sent next must not bring 0x04.
        EXPECT_EQ(datagram(), "\x15\x02" + c.text + '\x03');
        send(acknowledgement);
        EXPECT_EQ(datagram(300), QByteArray()) << "no exchange is open";
    }
    EXPECT_EQ(controller.get(QStringLiteral("IO"), 0, 16), QVector<int>(16, 0).toList());
}

TEST_F(ToshibaController, FaultsComeOnceAndTheNextExchangeIsRight)
{
    struct Case
    {
        const char *mode;
        QJsonObject parameters;
        QByteArray answer;
    };
    const Case cases[] = {
        {"nak", {{"text", "E77 halted"}}, "\x15\x02" "E77 halted\x03"},
        {"eot", {}, eot},
        {"silence", {}, QByteArray()},
        {"other_area", {}, image("11", "0-0000000000")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(controller.fault(QString::fromLatin1(c.mode), 1, c.parameters));
        send(areaRead("10"));
        // Where silence is expected the wait is short, since it has to run out in full. The image
        // sent for "other_area" is not acknowledged, so the check after it also shows that a new
        // read is served while an exchange is still open.
        EXPECT_EQ(datagram(c.answer.isEmpty() ? 300 : 5000), c.answer) << c.mode;
        EXPECT_EQ(datagram(200), QByteArray()) << c.mode << ": one datagram";
        EXPECT_EQ(exchange(areaRead("10")), image("10", QByteArray(16, '0'))) << "after " << c.mode;
    }
}

// Steps through the datagrams by hand because exchange() expects a single answer. The write fault
// puts two "0141" answers before the real one, whose "0131200031" is 013, area 12, point 0003,
// state 1. The second fault waits for the acknowledgement and puts one "0131" before the 0x04.
TEST_F(ToshibaController, ABusyControllerSendsWaitingAnswersFirst)
{
    ASSERT_TRUE(controller.fault(QStringLiteral("busy"), 1, {{"message", "write"}, {"times", 2}}));
    ASSERT_TRUE(controller.fault(QStringLiteral("busy"), 1, {{"message", "ack"}, {"text", "0131"}}));
    send(bitWrite("12", 3, '1'));
    EXPECT_EQ(datagram(), controllerAnswer("\x02" "0141\x03"));
    EXPECT_EQ(datagram(), controllerAnswer("\x02" "0141\x03"));
    EXPECT_EQ(datagram(), controllerAnswer("\x02" "0131200031\x03"));
    send(acknowledgement);
    EXPECT_EQ(datagram(), controllerAnswer("\x02" "0131\x03"));
    EXPECT_EQ(datagram(), eot);
}

TEST_F(ToshibaController, AControllerThatWentAwayAnswersWhenBack)
{
    ASSERT_TRUE(controller.goAway(800));
    send(areaRead("12"));
    EXPECT_EQ(datagram(300), QByteArray());
    QThread::msleep(800 + 500); // and a margin for a loaded machine
    EXPECT_EQ(exchange(areaRead("12")), image("12", QByteArray(128, '0')));
}

} // namespace
