// The scripted DCP controller's program files on a pty pair: a program read
// and written back segment by segment with the file commands as a panel
// sends them (no checksum), the answers' sizes and the block's place in
// them, the program and the open file on the control port, and the faults
// a file transfer meets.

#include "serialdevice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The reads below ask for more bytes than most answers have, so they end by time and not by count:
// an open asks for 16 bytes and gets 11. Short answers and expected silences therefore cost
// waiting time.
const int quietMs = 400;
// The most a panel reads of an answer: to an open or a close, to a block.
const int openReplySize = 16;
// The longest answer in these tests is 141 bytes: 18 before the block, 120 of block and 3 of
// trailer. The room above that lets surplus bytes show up in the comparison instead of being cut
// off.
const int blockReplySize = 200;

// STX, `text`, ETX, CR LF: a file command and its answer carry no checksum.
QByteArray bare(const QByteArray &text)
{
    // An answer with an end code alone thus has 11 bytes, two fewer than the 13 of a frame with a
    // checksum.
    return '\x02' + text + "\x03\r\n";
}

QByteArray words(const QList<int> &values)
{
    // The mask turns a negative value into its 16-bit two's complement, so each value fills
    // exactly four digits: -5 gives FFFB and 250 gives 00FA.
    QByteArray text;
    for (int value : values)
        text += QByteArray::number(value & 0xFFFF, 16).toUpper().rightJustified(4, '0');
    return text;
}

// A segment block: SP1, TIME, a spare word, the event and T words not used
// (7FFF), PID1 1, a spare word, G.S and G.S.TO not used; the first segment
// adds P.STA 0, CYCL 1, P.LIN 0 and the tag "AB" filled with blanks.
QByteArray block(int segment, int sp1, int time)
{
    // This part has 23 words, or 92 characters: 3 words, 16 unused ones, 2 words and 2 unused
    // ones. The addition for the first segment is 3 words and 8 tag characters as 16 hex digits,
    // which makes 120.
    QByteArray text = words({sp1, time, 0}) + QByteArray("7FFF").repeated(16) + words({1, 0}) + "7FFF7FFF";
    if (segment == 1)
        text += words({0, 1, 0}) + QByteArray("AB      ").toHex().toUpper();
    return text;
}

// Each test gets a fresh controller at station 5 that already holds program 3 with the blocks
// `first` and `second`. The tests then send file commands on the line through exchange() and look
// at the result through program() and openFile(), which use the control port and so leave the open
// file and the line alone.
class DcpFiles : public ::testing::Test
{
protected:
    // A fatal failure in here keeps the test body from running, so the tests can count on a
    // started controller and a loaded program.
    void SetUp() override
    {
        m_line = std::make_unique<SerialDevice>(QStringLiteral("yamatake/cplcontroller.py"),
                                                QStringList{"--model", "dcp", "--station", "5"});
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
        ASSERT_TRUE(setProgram(3, {first, second}));
    }

    SerialDevice &line() { return *m_line; }
    ScriptedDevice &device() { return m_line->device(); }

    // The order "program" with `segments` replaces the program; program() sends the same order
    // without them and so reads it. The segment numbers follow from the order of the list,
    // starting at 1.
    bool setProgram(int number, const QList<QByteArray> &blocks)
    {
        QJsonArray segments;
        for (const QByteArray &text : blocks)
            segments.append(QString::fromLatin1(text));
        return device().control({{"op", "program"}, {"number", number}, {"segments", segments}})
            .value(QStringLiteral("ok")).toBool();
    }
    // If the answer has no segments the list is empty, which matches none of the programs loaded
    // here, so a failed read cannot pass for a good one.
    QList<QByteArray> program(int number)
    {
        QList<QByteArray> blocks;
        const QJsonObject answer = device().control({{"op", "program"}, {"number", number}});
        for (const QJsonValue &text : answer.value(QStringLiteral("segments")).toArray())
            blocks.append(text.toString().toLatin1());
        return blocks;
    }
    // An open file is an object with program and mode, and null means none is open. A key missing
    // from the answer would be undefined, for which isNull() is false, so a failed order does not
    // look like a closed file.
    QJsonValue openFile() { return device().control({{"op", "file"}}).value(QStringLiteral("open")); }

    // One exchange as a panel makes it: the command, then one read of at
    // most `size` bytes of what came.
    QByteArray exchange(const QByteArray &text, int size) { return line().ask(bare(text), size, quietMs); }
    // One byte is enough to ask for, since any byte at all breaks the silence.
    void expectSilence(const QByteArray &text) { EXPECT_EQ(exchange(text, 1), QByteArray()) << text.constData(); }

    // The blocks are told apart by length and by values: the first has a negative set point (FFFB)
    // and 120 characters, the second 00FA, time 176F and 92 characters. They are built with the
    // fixture, before SetUp() loads them.
    const QByteArray first = block(1, -5, 90);
    const QByteArray second = block(2, 250, 5999);

private:
    std::unique_ptr<SerialDevice> m_line;
};

TEST_F(DcpFiles, AProgramIsReadSegmentBySegmentWithTheBlockAtCharacter16)
{
    ASSERT_EQ(first.size(), 120);
    ASSERT_EQ(second.size(), 92);
    const QByteArray done = bare("0500X00");
    EXPECT_EQ(done.size(), 11);
    EXPECT_EQ(exchange("0500XFO,3,R,0", openReplySize), done);
    EXPECT_EQ(openFile().toObject(), (QJsonObject{{"program", 3}, {"mode", "R"}}));
    // STX is character 0 and the seven characters after it are the station and end code. What lies
    // between them and character 16 is not compared here; it grows with the program and segment
    // numbers, as the next test shows.
    const QByteArray one = exchange("0500XFR,3,1", blockReplySize);
    EXPECT_EQ(one.mid(1, 7), QByteArray("0500X00"));
    EXPECT_EQ(one.mid(16), first + "\x03\r\n");
    EXPECT_EQ(one.mid(16).size(), 123);
    const QByteArray two = exchange("0500XFR,3,2", blockReplySize);
    EXPECT_EQ(two.mid(16), second + "\x03\r\n");
    EXPECT_EQ(two.mid(16).size(), 95);
    EXPECT_EQ(exchange("0500XFC,3", openReplySize), done);
    EXPECT_TRUE(openFile().isNull());
    // The block reads left room for 200 bytes, so bytes found here would have come late and not
    // merely been cut off.
    EXPECT_EQ(line().drain(), QByteArray());

    const QJsonArray log = device().control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray();
    ASSERT_EQ(log.size(), 4);
    const QStringList commands = {"FO", "FR", "FR", "FC"};
    // A refused command would also be logged, so the end code is checked for each frame and not
    // just the count of four.
    for (int i = 0; i < log.size(); ++i) {
        const QJsonObject frame = log[i].toObject();
        EXPECT_EQ(frame.value(QStringLiteral("command")).toString(), commands[i]);
        EXPECT_EQ(frame.value(QStringLiteral("program")).toInt(), 3);
        EXPECT_FALSE(frame.value(QStringLiteral("checksum")).toBool());
        EXPECT_EQ(frame.value(QStringLiteral("end")).toString(), QStringLiteral("00"));
    }
    EXPECT_EQ(log[2].toObject().value(QStringLiteral("segment")).toInt(), 2);
}

TEST_F(DcpFiles, TheBlockMovesOneCharacterForEachNumberAboveNine)
{
    QList<QByteArray> twelve = {first};
    // The segment number doubles as SP1, so no two blocks are alike and a wrong segment would be
    // noticed: the twelfth starts with 000C.
    for (int segment = 2; segment <= 12; ++segment)
        twelve.append(block(segment, segment, 0));
    ASSERT_TRUE(setProgram(10, twelve));
    ASSERT_EQ(exchange("0500XFO,10,R,0", openReplySize), bare("0500X00"));
    // Program 10 has one digit more than program 3, so the block starts at 17; with segment 12 as
    // well it starts at 18.
    EXPECT_EQ(exchange("0500XFR,10,1", blockReplySize).mid(17), first + "\x03\r\n");
    EXPECT_EQ(exchange("0500XFR,10,12", blockReplySize).mid(18), twelve.last() + "\x03\r\n");
    EXPECT_EQ(exchange("0500XFC,10", openReplySize), bare("0500X00"));
}

TEST_F(DcpFiles, AProgramWrittenBackHoldsTheNewBlocks)
{
    const QByteArray newFirst = block(1, 7, 1);
    const QByteArray newSecond = block(2, -1, 2);
    const QByteArray done = bare("0500X00");
    EXPECT_EQ(exchange("0500XFO,3,W,0", openReplySize), done);
    // The block follows the segment number after a comma, without a length. Each one must fit its
    // segment, 120 characters for the first and 92 for the others, or it gets 57.
    EXPECT_EQ(exchange("0500XFW,3,1," + newFirst, blockReplySize), done);
    EXPECT_EQ(exchange("0500XFW,3,2," + newSecond, blockReplySize), done);
    EXPECT_EQ(exchange("0500XFC,3", openReplySize), done);
    EXPECT_EQ(program(3), (QList<QByteArray>{newFirst, newSecond}));
    // TAKEN holds one counter for each file command from 8 on, so the 0 shows that no read was
    // needed to write the program.
    EXPECT_EQ(device().get(QStringLiteral("TAKEN"), 8, 4), (QList<int>{1, 0, 2, 1})) << "FO FR FW FC carried out";
}

TEST_F(DcpFiles, FileCommandsOutOfTurnGetTheControllersEndCodes)
{
    struct Case { QByteArray text; const char *code; };
    // The rows are one conversation and depend on their order. With nothing open, FR and FC get
    // 51. Program 20 does not exist (52), and a second open gets 50. While program 3 is open for
    // reading, a write gets 54, segment 3 of two gets 52 and another program gets 51. Opened for
    // writing, a block of the first segment's length for segment 2 gets 57 and a read gets 54.
    const Case cases[] = {
        {"0500XFR,3,1", "51"}, {"0500XFC,3", "51"}, {"0500XFO,20,R,0", "52"}, {"0500XFO,3,R,0", "00"},
        {"0500XFO,3,R,0", "50"}, {"0500XFW,3,2," + second, "54"}, {"0500XFR,3,3", "52"}, {"0500XFR,4,1", "51"},
        {"0500XFC,3", "00"}, {"0500XFO,3,W,0", "00"}, {"0500XFW,3,2," + first, "57"}, {"0500XFR,3,1", "54"},
        {"0500XFC,3", "00"},
    };
    for (const Case &c : cases) {
        const QByteArray answer = bare("0500X" + QByteArray(c.code));
        // Here the length is known, so the read asks for exactly 11 bytes and does not wait;
        // drain() then looks for anything beyond.
        EXPECT_EQ(line().ask(bare(c.text), answer.size()), answer) << c.text.constData();
    }
    EXPECT_EQ(line().drain(), QByteArray());
    EXPECT_EQ(program(3), (QList<QByteArray>{first, second})) << "a refused block wrote nothing";
    expectSilence("0100XFO,3,R,0");
}

TEST_F(DcpFiles, FaultsOnOpenAndOnABlockAndTheControllerThenAnswersAgain)
{
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"on", "FO"}, {"code", "59"}}));
    EXPECT_EQ(exchange("0500XFO,3,R,0", openReplySize), bare("0500X59"));
    EXPECT_TRUE(openFile().isNull()) << "a refused open opens nothing";
    // With `carry_out` the open takes place although the answer refuses it, so a panel that trusts
    // the end code is wrong about the state of the file.
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"on", "FO"}, {"code", "01"}, {"carry_out", true}}));
    EXPECT_EQ(exchange("0500XFO,3,R,0", openReplySize), bare("0500X01"));
    EXPECT_EQ(openFile().toObject().value(QStringLiteral("program")).toInt(), 3);

    // The three faults are armed together and each waits for its command and, where given, its
    // segment. Reading segment 1 therefore leaves the fault for segment 2 in place.
    ASSERT_TRUE(device().fault(QStringLiteral("no_trailer"), 1, {{"on", "FR"}, {"segment", 1}}));
    ASSERT_TRUE(device().fault(QStringLiteral("end_code"), 1, {{"on", "FR"}, {"segment", 2}, {"code", "52"}}));
    ASSERT_TRUE(device().fault(QStringLiteral("silence"), 1, {{"on", "FC"}}));
    const QByteArray cut = exchange("0500XFR,3,1", blockReplySize);
    EXPECT_EQ(cut.mid(16), first) << "120 characters, no trailer";
    EXPECT_EQ(exchange("0500XFR,3,2", blockReplySize), bare("0500X52"));
    // The same read again gets the block, so a refused FR neither closes the file nor keeps its
    // fault.
    EXPECT_EQ(exchange("0500XFR,3,2", blockReplySize).mid(16), second + "\x03\r\n");
    expectSilence("0500XFC,3");
    EXPECT_TRUE(openFile().isNull()) << "a close is carried out under silence";
    // An open gets 00 and not 50, which shows on the line as well that the unanswered FC closed
    // the file.
    EXPECT_EQ(exchange("0500XFO,3,R,0", openReplySize), bare("0500X00"));
}

TEST_F(DcpFiles, AwayAndBackTheOpenProgramStaysUnlessTheControllerRestarted)
{
    ASSERT_EQ(exchange("0500XFO,3,R,0", openReplySize), bare("0500X00"));
    // Without `ms` the controller stays away until it is told otherwise, so both silences fall
    // inside the time however long they take.
    ASSERT_TRUE(device().control({{"op", "away"}}).value(QStringLiteral("ok")).toBool());
    expectSilence("0500XFR,3,1");
    expectSilence("0500XFC,3");
    ASSERT_TRUE(device().control({{"op", "away"}, {"ms", 0}}).value(QStringLiteral("ok")).toBool());
    EXPECT_EQ(exchange("0500XFO,3,R,0", openReplySize), bare("0500X50")) << "the close went unheard";
    // The file is still open for reading, so the transfer can go on without a new open.
    EXPECT_EQ(exchange("0500XFR,3,1", blockReplySize).mid(16), first + "\x03\r\n");

    ASSERT_TRUE(device().control({{"op", "away"}, {"ms", 300}, {"restart", true}}).value(QStringLiteral("ok")).toBool());
    expectSilence("0500XFR,3,2");
    // The silence check already took some of the 300 ms; sleeping the full time again makes sure
    // the controller is back.
    QThread::msleep(300);
    EXPECT_EQ(exchange("0500XFR,3,2", blockReplySize), bare("0500X51")) << "a restart closed the program";
    EXPECT_EQ(exchange("0500XFO,3,R,0", openReplySize), bare("0500X00"));
    EXPECT_EQ(program(3), (QList<QByteArray>{first, second})) << "the programs stay";
}

} // namespace
