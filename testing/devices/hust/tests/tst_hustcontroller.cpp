/*
 * Runs a scripted controller on a serial line and checks, byte by byte, how it answers. The
 * helpers at the top build the request frames and the expected replies, and dataReplies() turns a
 * stretch of stream back into codes and fields. The tests work from two sides: line() carries raw
 * frames as a client would send them, while device() sets and reads memory, arms faults and
 * fetches the frame log. A read list starts replies that keep coming until a stop frame, so a test
 * ends or drains the stream before it expects exact bytes or silence.
 */
#include "onaserialline.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray frameEnd("%\x14");

// DC2 "%" CR, each line closed by CR, "%" DC4.
QByteArray commandFrame(const QList<QByteArray> &lines)
{
    QByteArray frame("\x12%\r");
    for (const QByteArray &line : lines)
        frame += line + '\r';
    return frame + frameEnd;
}

// The count line has two digits, so 99 keys are the most it can state; three keys give "v03".
QByteArray readList(const QList<QByteArray> &keys)
{
    return commandFrame(QList<QByteArray>{"O9000", "N0", "v" + QByteArray::number(keys.size()).rightJustified(2, '0')}
                        + keys);
}

// Shares O9000 with the read list; N1 in place of N0, with no count or keys, makes it a stop.
QByteArray stopFrame()
{
    return commandFrame({"O9000", "N1"});
}

// Hex digits ten to fifteen become the six characters that follow '9' in ASCII, ':' to '?'. 1002
// is 3ea in hex and goes out as "000003>:"; plain a to f is refused by the device.
QByteArray shiftedHex(quint32 value)
{
    QByteArray digits = QByteArray::number(value, 16).rightJustified(8, '0');
    for (char &c : digits) {
        if (c >= 'a' && c <= 'f')
            c = char(':' + (c - 'a'));
    }
    return digits;
}

// Pads to five digits but never cuts: 100 gives "N00100", 123456 gives "N123456".
QByteArray wordLine(int word)
{
    return "N" + QByteArray::number(word).rightJustified(5, '0');
}

QByteArray dwordWrite(int word, quint32 value)
{
    return commandFrame({"O9012", wordLine(word), "d" + shiftedHex(value)});
}

// The program number chooses between setting (O9013) and clearing (O9014). The data line holds the
// bit's number in two decimal digits, not a mask, so bit 5 is "d05".
QByteArray bitWrite(int word, int bit, bool set)
{
    return commandFrame({set ? "O9013" : "O9014", wordLine(word), "d" + QByteArray::number(bit).rightJustified(2, '0')});
}

// A request for programs is itself a write to word 10768, with a capital D: 1002 ("3>:") asks for
// the current program, 1009 ("3?1") for all stored ones.
QByteArray programRequest(bool all)
{
    return commandFrame({"O9012", "N10768", all ? "D000003?1" : "D000003>:"});
}

// Writes 1001 ("3>9") to the word that program requests use. A program body is accepted after this
// frame and refused without it.
QByteArray announceFrame()
{
    return commandFrame({"O9012", "N10768", "D000003>9"});
}

// The text follows the percent sign directly, with no CR between them, unlike in programReply().
QByteArray bodyFrame(const QByteArray &text)
{
    return "\x12%" + text + frameEnd;
}

// Spelled out by hand because the last line runs straight into the end marker, where
// commandFrame() would add a CR.
QByteArray burnFrame()
{
    return QByteArray("\x12%\rO9000\rN100011\rG10 P600 L01") + frameEnd;
}

QByteArray programReply(const QByteArray &text)
{
    return "\x12%\r" + text + frameEnd;
}

// One data reply as it came: its H code and its value fields' digits.
struct DataReply
{
    QByteArray code;
    QByteArray count;
    QList<QByteArray> fields;
};

// The complete data replies in `bytes` (a stream that may start and end
// part way through one).
QList<DataReply> dataReplies(const QByteArray &bytes)
{
    QList<DataReply> replies;
    for (const QByteArray &piece : bytes.split('\x12')) {
        // The split takes the DC2 away, so a whole reply begins at its percent sign. Pieces cut at
        // either end fail one of these two checks, and program replies fail the first.
        if (!piece.startsWith("%\rO9000\rH") || !piece.endsWith(frameEnd))
            continue;
        // Drops the eight bytes up to the H code and the two of the end marker.
        const QList<QByteArray> lines = piece.mid(8).chopped(2).split('\r');
        DataReply reply{lines.value(0), lines.value(1), {}};
        // The CR that closes the last field leaves an empty last element, which the bound skips.
        for (int i = 2; i < lines.size() - 1; ++i)
            reply.fields.append(lines.at(i));
        replies.append(reply);
    }
    return replies;
}

// start() runs before each test, and a fatal failure in it keeps the test body from running. Tests
// rely on exact counters and log positions, so frames sent earlier in the same test count too.
class HustController : public OnASerialLine
{
protected:
    HustController()
        : OnASerialLine(QStringLiteral("hust/hustcontroller.py"))
    {
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start()); }

    // Reads memory through device(), not the serial line, so it works with or without a stream. An
    // empty answer yields -1, which becomes 0xFFFFFFFF here.
    quint32 dword(int word) { return quint32(device().get(QStringLiteral("d"), word, 1).value(0, -1)); }
    QJsonObject order(const char *op, QJsonObject fields = {})
    {
        fields.insert(QStringLiteral("op"), QString::fromLatin1(op));
        return device().control(fields);
    }
    bool streaming() { return order("keys").value(QStringLiteral("streaming")).toBool(); }
    // Stops the stream and waits until the line is quiet.
    void stopStream()
    {
        // A fatal assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(line().send(stopFrame()));
        line().drain(300);
        ASSERT_FALSE(streaming());
    }
    // Reads the stream until a complete reply with `fields` came, within
    // `waitMs`.
    bool streamBrings(const QList<QByteArray> &fields, int waitMs = 4000)
    {
        QElapsedTimer waited;
        waited.start();
        QByteArray bytes;
        // The time is checked between reads, so the last read may run past `waitMs`.
        while (!waited.hasExpired(waitMs)) {
            bytes += line().receive(200, 500);
            for (const DataReply &reply : dataReplies(bytes)) {
                // The whole list must match in order, so replies to an older, shorter key list are
                // passed over.
                if (reply.fields == fields)
                    return true;
            }
            bytes = bytes.right(2048);  // a reply may go on in the next read
        }
        return false;
    }
    QJsonArray frames() { return order("frames").value(QStringLiteral("frames")).toArray(); }
    QStringList frameKinds()
    {
        QStringList kinds;
        for (const QJsonValue &frame : frames())
            kinds.append(frame.toObject().value(QStringLiteral("kind")).toString());
        return kinds;
    }
};

TEST_F(HustController, AReadListStartsAStreamOfItsKeysValuesUntilTheStopFrame)
{
    ASSERT_TRUE(device().set(QStringLiteral("d"), 100, {30}));
    ASSERT_TRUE(device().set(QStringLiteral("d"), 10800, {1002}));
    ASSERT_TRUE(line().send(readList({"d00100", "d10800"})));
    // A reply to two keys is 45 bytes. Four are asked for and three required, which leaves room
    // for a partial one.
    const QList<DataReply> first = dataReplies(line().receive(4 * 45));
    ASSERT_GE(first.size(), 3);
    QSet<QByteArray> codes;
    for (const DataReply &reply : first) {
        EXPECT_EQ(reply.code.size(), 9) << reply.code.constData();
        EXPECT_EQ(reply.count, QByteArray("v02"));
        EXPECT_EQ(reply.fields, (QList<QByteArray>{"d0000001>", "d000003>:"}));
        codes.insert(reply.code);
    }
    EXPECT_EQ(codes.size(), first.size()) << "every reply brings a new H code";
    EXPECT_EQ(order("keys").value(QStringLiteral("keys")).toArray(), (QJsonArray{"d00100", "d10800"}));

    // -1 is ffffffff in hex, hence eight question marks.
    ASSERT_TRUE(device().set(QStringLiteral("d"), 10800, {-1}));
    EXPECT_TRUE(streamBrings({"d0000001>", "d????????"})) << "values come from memory";

    ASSERT_TRUE(line().send(stopFrame()));
    // The stop may arrive in the middle of a reply; what is drained must still close with the end
    // marker.
    EXPECT_TRUE(line().drain(300).endsWith(frameEnd)) << "the reply in flight is finished";
    EXPECT_EQ(line().drain(300), QByteArray()) << "the stream has ended";
    EXPECT_FALSE(streaming());
}

TEST_F(HustController, EachReplyIsTenBytesAKeyAndTwentyFiveMore)
{
    struct Case { int keys; int length; };
    // Each key adds "d", eight digits and a CR. The other 25 bytes are the opening (3), O9000 (6),
    // the H code (10), the count (4) and the end marker (2), so 40 keys make 425.
    const Case cases[] = {{1, 35}, {3, 55}, {40, 425}, {99, 1015}};
    for (const Case &c : cases) {
        QList<QByteArray> keys;
        for (int i = 0; i < c.keys; ++i)
            keys.append("d" + QByteArray::number(10800 + i).rightJustified(5, '0'));
        // With the stop sent right behind the list, exactly one reply comes and its size can be
        // compared.
        ASSERT_TRUE(line().send(readList(keys) + stopFrame()));
        const QByteArray reply = line().drain(300);
        EXPECT_EQ(reply.size(), c.length) << c.keys << " keys: one reply, then the stream ends";
        EXPECT_TRUE(reply.startsWith("\x12%\rO9000\rH")) << c.keys;
        EXPECT_TRUE(reply.endsWith(frameEnd)) << c.keys;
        EXPECT_EQ(dataReplies(reply).value(0).fields.size(), c.keys);
    }
}

TEST_F(HustController, TheStreamTakesANewListFromTheNextReplyOn)
{
    ASSERT_TRUE(device().set(QStringLiteral("d"), 3, {7, 8}));
    ASSERT_TRUE(line().send(readList({"d00003"})));
    ASSERT_FALSE(dataReplies(line().receive(2 * 35)).isEmpty());
    // No stop frame goes first: the new list replaces the old one while the stream runs.
    ASSERT_TRUE(line().send(readList({"d00003", "d00004"})));
    EXPECT_TRUE(streamBrings({"d00000007", "d00000008"}));
    EXPECT_EQ(order("keys").value(QStringLiteral("keys")).toArray(), (QJsonArray{"d00003", "d00004"}));
    ASSERT_NO_FATAL_FAILURE(stopStream());
}

TEST_F(HustController, WritesLandInMemoryAndInTheStream)
{
    struct Case { QByteArray frame; int word; quint32 value; };
    // The order matters, because the cases on word 100 build on each other: 0, then bit 5 gives
    // 0x20, bit 31 gives 0x80000020, and clearing bit 5 leaves 0x80000000. The last three frames
    // are refused for plain hex digits, bit 32 and a three-digit word number, so that value must
    // survive them.
    const Case cases[] = {
        {dwordWrite(7, 255), 7, 255},
        {dwordWrite(10768, 5), 10768, 5},
        {dwordWrite(100, 0xFFFFFFFF), 100, 0xFFFFFFFF},
        {dwordWrite(100, 0), 100, 0},
        {bitWrite(100, 5, true), 100, 0x20},
        {bitWrite(100, 31, true), 100, 0x80000020},
        {bitWrite(100, 5, false), 100, 0x80000000},
        {bitWrite(3, 0, false), 3, 0},
        {dwordWrite(123456, 1002), 123456, 1002},
        {commandFrame({"O9012", "N00100", "d000000ff"}), 100, 0x80000000},  // plain hex digits: refused
        {commandFrame({"O9013", "N00100", "d32"}), 100, 0x80000000},
        {commandFrame({"O9013", "N100", "d01"}), 100, 0x80000000},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(line().send(c.frame));
        // The drain also gives the device time to take up the write before dword() looks at
        // memory.
        EXPECT_EQ(line().drain(100), QByteArray()) << "writes are not answered";
        EXPECT_EQ(dword(c.word), c.value) << c.frame.toHex().constData();
    }
    EXPECT_EQ(device().get(QStringLiteral("COUNT"), 2, 1), QList<int>{3}) << "three frames refused";
    ASSERT_TRUE(line().send(readList({"d00100"})));
    // Waits for the stream to run, so that the bit write lands in the middle of it. Word 100 then
    // goes from 0x80000000 to 0x80000001.
    line().receive(35);
    ASSERT_TRUE(line().send(bitWrite(100, 0, true)));
    EXPECT_TRUE(streamBrings({"d80000001"}));
    ASSERT_NO_FATAL_FAILURE(stopStream());
    EXPECT_EQ(frameKinds().mid(0, 3), (QStringList{"write_dword", "write_dword", "write_dword"}));
}

TEST_F(HustController, ProgramRequestsAreAnsweredWithTheTexts)
{
    ASSERT_TRUE(order("set_programs", {{"current", "O0012\nG1 X5\nM30"},
                                       {"stored", QJsonArray{"O0012\nG1 X5\nM30", "O0013\nM30"}}})
                    .value(QStringLiteral("ok")).toBool());
    const QByteArray current = programReply("O0012\nG1 X5\nM30");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(line().ask(programRequest(false), current.size()), current) << "the same answer every time";
        EXPECT_EQ(line().drain(100), QByteArray());
    }
    // The answer to "all" is the stored texts joined by a newline, within a single frame.
    const QByteArray all = programReply("O0012\nG1 X5\nM30\nO0013\nM30");
    EXPECT_EQ(line().ask(programRequest(true), all.size()), all);
    // The last request also landed in memory as an ordinary write.
    EXPECT_EQ(dword(10768), 1009u);
    const QJsonArray logged = frames();
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged.at(2).toObject().value(QStringLiteral("programs")).toString(), QStringLiteral("all"));
    EXPECT_EQ(logged.at(2).toObject().value(QStringLiteral("letter")).toString(), QStringLiteral("D"));
}

TEST_F(HustController, ADownloadIsKeptAndABurnStoresIt)
{
    // This body comes with no announcement before it, so the log shows it as refused.
    ASSERT_TRUE(line().send(bodyFrame("O0005\nM30")));
    ASSERT_TRUE(line().send(announceFrame()));
    QThread::msleep(300);
    ASSERT_TRUE(line().send(bodyFrame("O0002\nG0 X1\nG1 Y2 F50")));
    QThread::msleep(300);
    ASSERT_TRUE(line().send(burnFrame()));
    EXPECT_EQ(line().drain(200), QByteArray()) << "a download is not answered";

    const QJsonArray logged = frames();
    // Fatal on purpose: the lookups below depend on these four positions.
    ASSERT_EQ(frameKinds(), (QStringList{"refused", "announce", "program", "burn"}));
    const double announced = logged.at(1).toObject().value(QStringLiteral("at_ms")).toDouble();
    const double body = logged.at(2).toObject().value(QStringLiteral("at_ms")).toDouble();
    const double burned = logged.at(3).toObject().value(QStringLiteral("at_ms")).toDouble();
    // The frames came 300 ms apart; the device stamps each when it takes
    // it up, later by however long a busy machine kept it from running, so
    // a gap may look shorter by that. Times not kept per frame would give
    // no gap at all.
    EXPECT_GE(body - announced, 150.0) << "arrival times are kept";
    EXPECT_GE(burned - body, 150.0);

    const QJsonObject programs = order("programs");
    EXPECT_EQ(programs.value(QStringLiteral("current")).toString(), QStringLiteral("O0002\nG0 X1\nG1 Y2 F50"));
    EXPECT_EQ(programs.value(QStringLiteral("downloads")).toArray(),
              (QJsonArray{QJsonObject{{"text", "O0002\nG0 X1\nG1 Y2 F50"}, {"burned", true}}}));
    // The burn appends the download behind the one program already stored.
    EXPECT_EQ(programs.value(QStringLiteral("stored")).toArray().at(1).toString(),
              QStringLiteral("O0002\nG0 X1\nG1 Y2 F50"));

    ASSERT_TRUE(line().send(announceFrame()));
    ASSERT_TRUE(line().send(bodyFrame("O0009\nM30")));
    const QByteArray current = programReply("O0009\nM30");
    EXPECT_EQ(line().ask(programRequest(false), current.size()), current) << "the download became current";
    const QJsonObject unburned = order("programs");
    EXPECT_FALSE(unburned.value(QStringLiteral("downloads")).toArray().at(1).toObject().value(QStringLiteral("burned")).toBool());
    EXPECT_EQ(unburned.value(QStringLiteral("stored")).toArray().size(), 2) << "not stored without a burn";
}

TEST_F(HustController, AStaleCodeComesWithTheFirstReplyAfterARequest)
{
    ASSERT_TRUE(device().set(QStringLiteral("d"), 1, {1}));
    ASSERT_TRUE(line().send(readList({"d00001"})));
    const QList<DataReply> before = dataReplies(line().receive(3 * 35));
    ASSERT_GE(before.size(), 2);
    // The stream must end first, since the stale code belongs to the first reply after a new
    // request.
    ASSERT_NO_FATAL_FAILURE(stopStream());
    ASSERT_TRUE(device().fault(QStringLiteral("stale_h"), 1, {{"values", QJsonArray{9}}}));
    ASSERT_TRUE(line().send(readList({"d00001"})));
    const QList<DataReply> after = dataReplies(line().receive(3 * 35));
    ASSERT_GE(after.size(), 2);
    EXPECT_EQ(after.at(0).code, before.at(0).code) << "the first reply repeats the earlier first reply's code";
    // The fault's 9 replaces the 1 in memory for this reply only; the next one has a new code and
    // the true value.
    EXPECT_EQ(after.at(0).fields, QList<QByteArray>{"d00000009"});
    EXPECT_NE(after.at(1).code, before.at(0).code);
    EXPECT_EQ(after.at(1).fields, QList<QByteArray>{"d00000001"});
    ASSERT_NO_FATAL_FAILURE(stopStream());
}

TEST_F(HustController, FaultsShapeTheNextDataReplies)
{
    ASSERT_TRUE(device().set(QStringLiteral("d"), 1, {30, 1002}));
    struct Case { const char *mode; QJsonObject parameters; QByteArray part; int size; };
    // Sizes start from the 45 bytes of a two-key reply: junk puts four bytes in front, short_value
    // keeps five of eight digits and loses three, cut sends just 20, and garble turns the first
    // byte from 0x12 into 0xed without changing the length.
    const Case cases[] = {
        {"junk", {{"hex", "4f4b0d25"}}, "OK\r%\x12%\rO9000\rH", 45 + 4},
        {"short_value", {{"index", 1}, {"keep", 5}}, "\rv02\rd0000001>\rd00000\r%\x14", 45 - 3},
        {"cut", {{"keep", 20}}, QByteArray("\x12%\rO9000\rH"), 20},
        {"garble", {{"index", 0}}, QByteArray("\xed%\rO9000\rH"), 45},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.parameters));
        ASSERT_TRUE(line().send(readList({"d00001", "d00002"}) + stopFrame()));
        // The whole reply, however late a loaded machine sends it, and
        // nothing after it.
        QByteArray sent = line().receive(c.size);
        sent += line().drain(300);
        EXPECT_TRUE(sent.contains(c.part)) << c.mode << ": " << sent.toHex().constData();
        EXPECT_EQ(sent.size(), c.size) << c.mode << ": one reply, shaped";
    }
}

TEST_F(HustController, SilenceQuietsTheStreamForItsTime)
{
    ASSERT_TRUE(line().send(readList({"d00001"})));
    ASSERT_FALSE(dataReplies(line().receive(2 * 35)).isEmpty());
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 1, {{"ms", 1500}}));
    // Takes away what was already on its way, so that the next drain sees only the silence.
    // Together they last about 1100 ms, inside the 1500 ms of the fault.
    line().drain(100);
    QElapsedTimer quiet;
    quiet.start();
    EXPECT_EQ(line().drain(1000), QByteArray()) << "nothing for a second";
    const QByteArray resumed = line().receive(2 * 35, 3000);
    EXPECT_GE(quiet.elapsed(), 1000);
    EXPECT_FALSE(dataReplies(resumed).isEmpty()) << "the stream comes back";
    ASSERT_NO_FATAL_FAILURE(stopStream());
}

TEST_F(HustController, ProgramRepliesCanBeCutOrDiffer)
{
    const QByteArray current = programReply("O0001\nG0 X0 Y0\nG1 X10.5 F200\nM30");
    ASSERT_TRUE(device().fault(QStringLiteral("cut"), 1, {{"keep", 12}, {"on", "program"}}));
    EXPECT_EQ(line().ask(programRequest(false), current.size(), 500), current.left(12));
    EXPECT_EQ(line().drain(300), QByteArray()) << "silent after the cut";
    EXPECT_EQ(line().ask(programRequest(false), current.size()), current) << "the next answer is whole";

    ASSERT_TRUE(device().fault(QStringLiteral("text"), 1, {{"text", "O0001\nM30"}}));
    const QByteArray other = programReply("O0001\nM30");
    EXPECT_EQ(line().ask(programRequest(false), other.size()), other);
    EXPECT_EQ(line().ask(programRequest(false), current.size()), current);

    ASSERT_TRUE(device().fault(QStringLiteral("vary"), 2));
    // Each varied answer is four bytes longer: a newline and a number in brackets that counts up.
    const QByteArray one = line().ask(programRequest(false), current.size() + 4);
    const QByteArray two = line().ask(programRequest(false), current.size() + 4);
    EXPECT_EQ(one, programReply("O0001\nG0 X0 Y0\nG1 X10.5 F200\nM30\n(1)"));
    EXPECT_EQ(two, programReply("O0001\nG0 X0 Y0\nG1 X10.5 F200\nM30\n(2)"));

    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 1, {{"on", "program"}}));
    EXPECT_EQ(line().ask(programRequest(true), 1, 400), QByteArray());
    // The six are the cut answer, the whole one after it, the replaced text, the whole one after
    // that, and the two varied ones.
    EXPECT_EQ(device().get(QStringLiteral("COUNT"), 1, 1), QList<int>{6}) << "the silent one is not counted";
}

TEST_F(HustController, AwayAndBackTheControllerHasRestarted)
{
    ASSERT_TRUE(line().send(readList({"d00001"})));
    ASSERT_FALSE(dataReplies(line().receive(2 * 35)).isEmpty());
    ASSERT_TRUE(device().goAway(600));
    line().drain(50);
    // Sent about 50 ms into the 600 ms absence, so the 77 must be lost and word 1 still read 0
    // below.
    ASSERT_TRUE(line().send(dwordWrite(1, 77)));
    EXPECT_EQ(line().drain(400), QByteArray()) << "mute while away";
    // Together with the drains before it this passes the 600 ms, so the silence that follows is
    // that of a device that is back.
    QThread::msleep(300);
    EXPECT_EQ(line().drain(300), QByteArray()) << "back, but no stream without a new request";
    EXPECT_EQ(dword(1), 0u) << "deaf while away";
    ASSERT_TRUE(line().send(readList({"d00001"})));
    EXPECT_FALSE(dataReplies(line().receive(2 * 35)).isEmpty());

    // With keep_stream the read list outlives the absence, so replies resume with no new request.
    // The first 350 ms or so of the 800 are checked for silence.
    ASSERT_TRUE(order("away", {{"ms", 800}, {"keep_stream", true}}).value(QStringLiteral("ok")).toBool());
    line().drain(50);
    EXPECT_EQ(line().drain(300), QByteArray()) << "mute while away";
    EXPECT_FALSE(dataReplies(line().receive(2 * 35, 2000)).isEmpty()) << "the stream goes on after a pulled cable";
    ASSERT_NO_FATAL_FAILURE(stopStream());
}

} // namespace
