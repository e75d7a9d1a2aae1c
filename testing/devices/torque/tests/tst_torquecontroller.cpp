// The scripted torque-tool controller pinned by its frames on a pty pair:
// commands in, the exact 48-byte replies out, what it keeps read back on
// the control port, and its faults, also as the panel's serial channel
// reads them (48 bytes or the line's time-out).

#include "bytesum.h"
#include "serialdevice.h"
#include "serialdevicelink.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const int frameSize = 48;
const int quietMs = 400;
const char *const script = "torque/torquecontroller.py";
const char *const identity = "00000a010001e240";

// A frame of `code` with `data` at its positions, the sum in byte 46 and
// 255 minus the code in byte 47.
QByteArray frame(quint8 code, const std::map<int, quint8> &data = {})
{
    // The data go in before byte 46 is worked out, so the sum covers them, while byte 47 lies
    // outside it. Data given for positions 46 or 47 would be overwritten here. For code 0x12 the
    // last byte is 0xED.
    QByteArray bytes(frameSize, '\0');
    bytes[0] = char(code);
    for (const auto &[index, value] : data)
        bytes[index] = char(value);
    bytes[46] = char(byteSum(bytes.left(46)));
    bytes[47] = char(0xFF - code);
    return bytes;
}

QByteArray powerOnStep(int step)
{
    return frame(0x62, {{1, quint8(step)}});
}

// Reads four bytes at `at`, high byte first. Each byte passes through quint8 before it is widened,
// because a plain char of 0x80 or more may be negative and would fill the upper bits. The bytes 00
// 00 80 64 give 0x8064, an angle of 100 with bit 15 set.
quint32 be32(const QByteArray &bytes, int at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
           quint32(quint8(bytes[at + 2])) << 8 | quint8(bytes[at + 3]);
}

// Turns bytes into the integers that the control port's set() takes. The quint8 cast keeps 0xF0 at
// 240 where a signed char would give -16.
QList<int> byteValues(const QByteArray &bytes)
{
    QList<int> values;
    for (char c : bytes)
        values << quint8(c);
    return values;
}

// Checks size, code, sum and complement of one reply. The size is asserted first because the lines
// after it index up to byte 47. An ASSERT leaves this helper and not the test that called it, so
// the test's own checks still run afterwards.
void expectSealed(const QByteArray &reply, quint8 code)
{
    ASSERT_EQ(reply.size(), frameSize) << reply.toHex().constData();
    EXPECT_EQ(quint8(reply[0]), code) << reply.toHex().constData();
    EXPECT_EQ(quint8(reply[46]), byteSum(reply.left(46))) << reply.toHex().constData();
    EXPECT_EQ(quint8(reply[47]), 0xFF - code) << reply.toHex().constData();
}

// Gives each test a controller process of its own, since GoogleTest builds a new fixture object
// per test. Kept areas, the tightening counter and pending faults therefore never carry over from
// one test to the next.
class TorqueController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_line = std::make_unique<SerialDevice>(QString::fromLatin1(script));
        ASSERT_TRUE(m_line->start()) << m_line->lastError().toStdString();
    }
    SerialDevice &line() { return *m_line; }
    ScriptedDevice &device() { return m_line->device(); }
    // Reads a named area of the device over the control port and packs its integers back into
    // bytes, so that a kept command can be compared with the frame that was sent.
    QByteArray area(const char *name, int count = frameSize)
    {
        QByteArray bytes;
        for (int value : device().get(QString::fromLatin1(name), 0, count))
            bytes += char(value);
        return bytes;
    }
    // Presets the next tightening. As the tests below use it, the first value is the number of
    // curve frames ahead of the final one, the third the end torque, the fourth the end angle and
    // the fifth the final result.
    bool setRun(const QList<int> &run) { return device().set(QStringLiteral("RUN"), 0, run); }

private:
    std::unique_ptr<SerialDevice> m_line;
};

TEST_F(TorqueController, ThePowerOnTestIsAnsweredStepByStep)
{
    const QByteArray first = line().ask(powerOnStep(1), frameSize);
    // The whole first reply is spelled out: byte 5 repeats the step and byte 6 is 1 for passed.
    // The sum is computed over the zero-padded frame, and 0x94 is 0xFF minus 0x6B.
    QByteArray expected = QByteArray::fromHex("6b0001e2400101010200").leftJustified(frameSize, '\0');
    expected[46] = char(byteSum(expected.left(46)));
    expected[47] = '\x94';
    EXPECT_EQ(first.toHex(), expected.toHex());
    for (int step = 2; step <= 4; ++step) {
        const QByteArray answer = line().ask(powerOnStep(step), frameSize);
        expectSealed(answer, 0x6B);
        EXPECT_EQ(answer[5], char(step));
        EXPECT_EQ(answer[6], '\x01') << "step " << step << " passed";
    }
    EXPECT_EQ(line().ask(powerOnStep(5), 1, quietMs), QByteArray()) << "there is no fifth step";
    // The area holds the step replies one after another, 48 bytes each. Index 48 + 6 = 54 is thus
    // byte 6 of the reply to step 2, the byte that said "passed" in the loop above.
    ASSERT_TRUE(device().set(QStringLiteral("POWER_ON_REPLY"), frameSize + 6, {0}));
    EXPECT_EQ(line().ask(powerOnStep(2), frameSize)[6], '\0') << "a step result the test set";
}

TEST_F(TorqueController, AWorkStartPairRunsACurveAndItsWorkReply)
{
    ASSERT_TRUE(setRun({3, 20, 1200, 300, 1, 2}));
    // A start takes two frames, 0x11 with the settings and then 0x12. Asking for a single byte
    // after the first one makes any early answer show up.
    const QByteArray workStart = frame(0x11, {{9, 0x00}, {11, 0x01}, {12, 0xF4}, {25, 1}});
    EXPECT_EQ(line().ask(workStart, 1, quietMs), QByteArray()) << "the curve settings frame starts the run";
    const QByteArray run = line().ask(frame(0x12), 4 * frameSize);
    ASSERT_EQ(run.size(), 4 * frameSize);
    // Three curve frames climb in equal thirds to the preset 1200 and 300, so the first carries
    // 400 and 100. The fourth repeats the end values and differs in its result, 1 instead of 2.
    const quint32 torques[] = {400, 800, 1200, 1200};
    const quint32 angles[] = {100, 200, 300, 300};
    const int results[] = {2, 2, 2, 1};
    for (int k = 0; k < 4; ++k) {
        const QByteArray reply = run.mid(k * frameSize, frameSize);
        expectSealed(reply, 0x1A);
        EXPECT_EQ(reply.mid(1, 8).toHex(), identity);
        EXPECT_EQ(be32(reply, 11), 0x8000 | angles[k]) << "a 15-bit reading, bit 15 marking it valid";
        EXPECT_EQ(be32(reply, 15), torques[k]);
        EXPECT_EQ(int(reply[27]), results[k]);
        EXPECT_EQ(be32(reply, 32), 1u) << "the tightening number";
        EXPECT_EQ(QByteArray(reply.mid(44, 2)).toHex(), "5f55") << "the status bytes";
    }
    // The four frames of the run share the number 1, and the counter has moved on to 2 once the
    // run is over.
    EXPECT_EQ(device().get(QStringLiteral("COUNTER"), 0, 1), QList<int>{2});
    EXPECT_EQ(area("WORK_START"), workStart);
    EXPECT_EQ(line().drain(), QByteArray());
}

TEST_F(TorqueController, TheTestCanPullTheTrigger)
{
    ASSERT_TRUE(setRun({0, 20, 700, 50, 0, 2}));
    // This run starts from the control port, with no frame sent on the line. With no curve frames
    // preset, a single 0x4A reply comes. Its layout differs from 0x1A: the result is in byte 9,
    // the angle starts at 10 and the torque at 14.
    ASSERT_TRUE(device().control({{"op", "run"}, {"kind", "tw"}}).value("ok").toBool());
    const QByteArray reply = line().receive(frameSize);
    expectSealed(reply, 0x4A);
    EXPECT_EQ(int(reply[9]), 0);
    EXPECT_EQ(be32(reply, 10), 0x8000u | 50);
    EXPECT_EQ(be32(reply, 14), 700u);
}

TEST_F(TorqueController, CommandsAreKeptAndAnswered)
{
    // One row per command: the frame sent, the area that must keep it, the reply code (-1 when no
    // answer is due) and the bytes that the reply repeats from the command.
    struct Case { QByteArray command; const char *area; int reply; std::map<int, quint8> carried; };
    const Case cases[] = {
        {frame(0x21, {{9, 7}, {19, 0x01}, {20, 0x02}}), "IMPACT_PARAMETER", 0x2A, {{9, 7}, {19, 1}, {20, 2}}},
        {frame(0x31, {{9, 3}, {10, 8}}), "TH_TL", 0x3A, {{9, 3}, {10, 8}}},
        {frame(0x63, {{9, 5}}), "LOCK_SEQUENCE", 0x6C, {{9, 5}}},
        {frame(0x9B, {{9, 2}, {10, 1}, {43, 26}, {44, 12}, {45, 16}}), "BOARD_SYSCMD", 0x92, {{9, 2}, {10, 1}}},
        {frame(0x91, {{9, 1}}), "SYSCMD", 0x9A, {}},
        {frame(0x51, {{9, 1}, {16, 25}, {20, 30}}), "TW_PARAMETER", -1, {}},
        {frame(0x81, {{9, 4}}), "TT_PARAMETER", -1, {}},
    };
    for (const Case &c : cases) {
        if (c.reply < 0) {
            EXPECT_EQ(line().ask(c.command, 1, quietMs), QByteArray()) << c.area << ": kept without an answer";
        } else {
            const QByteArray reply = line().ask(c.command, frameSize);
            expectSealed(reply, quint8(c.reply));
            for (const auto &[index, value] : c.carried)
                EXPECT_EQ(quint8(reply[index]), value) << c.area << " byte " << index;
        }
        // The area must hold the whole frame, with its sum and complement, whether or not the
        // command was answered.
        EXPECT_EQ(area(c.area).toHex(), c.command.toHex()) << c.area;
    }
}

TEST_F(TorqueController, RepliesCarryTheValuesTheTestSet)
{
    // Five values from position 10 fill bytes 10 to 14 of the reply, while byte 9 still comes from
    // the command. Together they read 02 00 00 01 2c 09. The status pair 20, 80 shows up as 14 50
    // in bytes 44 and 45.
    ASSERT_TRUE(device().set(QStringLiteral("LOCK_SEQUENCE_REPLY"), 10, {0, 0, 0x01, 0x2C, 9}));
    ASSERT_TRUE(device().set(QStringLiteral("STATUS"), 0, {20, 80}));
    ASSERT_TRUE(device().set(QStringLiteral("IDENTITY"), 0, byteValues(QByteArray::fromHex("0102030405060708"))));
    const QByteArray reply = line().ask(frame(0x63, {{9, 2}}), frameSize);
    expectSealed(reply, 0x6C);
    EXPECT_EQ(reply.mid(1, 8).toHex(), "0102030405060708");
    EXPECT_EQ(reply.mid(9, 6).toHex(), "020000012c09");
    EXPECT_EQ(reply.mid(44, 2).toHex(), "1450");
    // A push makes the device send a frame that no command asked for, here of another code than
    // the last reply.
    ASSERT_TRUE(device().control({{"op", "push"}, {"code", 0x1A}}).value("ok").toBool());
    expectSealed(line().receive(frameSize), 0x1A);
}

TEST_F(TorqueController, RefusedFramesGetNoAnswer)
{
    QByteArray badSum = powerOnStep(1);
    badSum[46] = char(badSum[46] + 1);
    EXPECT_EQ(line().ask(badSum, 1, quietMs), QByteArray()) << "a wrong sum";
    EXPECT_EQ(line().ask(frame(0x55), 1, quietMs), QByteArray()) << "an unknown code";
    EXPECT_EQ(device().get(QStringLiteral("REFUSED"), 0, 2), (QList<int>{1, 1}));
    // The last of the four stray bytes is 0x62, itself the power-on code. The device must
    // therefore look past the first known code it meets to find where the real frame starts.
    expectSealed(line().ask(QByteArray::fromHex("00ff9d62") + powerOnStep(1), frameSize), 0x6B);
    // Without the drop after the pause, these 30 bytes would be completed by the first 18 of the
    // next frame, and step 3 would go unanswered.
    ASSERT_TRUE(line().send(powerOnStep(2).left(30)));
    QThread::msleep(250);
    const QByteArray answer = line().ask(powerOnStep(3), frameSize);
    expectSealed(answer, 0x6B);
    EXPECT_EQ(answer[5], '\x03') << "half a frame before a pause is dropped";
}

TEST_F(TorqueController, FaultsDamageOneFrame)
{
    const QByteArray clean = line().ask(powerOnStep(1), frameSize);
    ASSERT_EQ(clean.size(), frameSize);
    // The expected damage is built from a good reply. A bad sum changes byte 46 alone; a changed
    // code is sealed again, with 0xA5 as 0xFF minus 0x5A; a patched byte needs a new sum but keeps
    // its complement, since the code is the same.
    QByteArray badSum = clean;
    badSum[46] = char(badSum[46] + 1);
    QByteArray unknown = clean;
    unknown[0] = '\x5a';
    unknown[46] = char(byteSum(unknown.left(46)));
    unknown[47] = '\xa5';
    QByteArray otherStep = clean;
    otherStep[5] = '\x03';
    otherStep[46] = char(byteSum(otherStep.left(46)));
    struct Case { const char *mode; QJsonObject keys; QByteArray expected; };
    const Case cases[] = {
        {"silence", {}, {}}, {"cut", {{"keep", 10}}, clean.left(10)}, {"bad_sum", {}, badSum},
        {"code", {}, unknown}, {"patch", {{"at", 5}, {"hex", "03"}}, otherStep},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(device().fault(QString::fromLatin1(c.mode), 1, c.keys)) << c.mode;
        // Silence and a cut reply never reach 48 bytes, so the quiet time ends the wait and hands
        // back what did arrive.
        EXPECT_EQ(line().ask(powerOnStep(1), frameSize, quietMs).toHex(), c.expected.toHex()) << c.mode;
        EXPECT_EQ(line().ask(powerOnStep(1), frameSize).toHex(), clean.toHex()) << c.mode << ": the next is whole";
    }
    // An unknown fault mode is refused, so a misspelt one shows at the call.
    EXPECT_FALSE(device().fault(QStringLiteral("shout")));
}

TEST_F(TorqueController, ASplitFrameComesInTwoHalvesAPauseApart)
{
    ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, {{"pause_ms", 600}}));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(line().send(powerOnStep(1)));
    // The quiet time of 400 ms is shorter than the 600 ms pause, so this read ends with the first
    // 24 bytes. The clock was started before the send, and the lower limit of 550 leaves 50 ms for
    // timer slack.
    EXPECT_EQ(line().receive(frameSize, quietMs).size(), 24);
    const QByteArray rest = line().receive(24);
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_EQ(rest.size(), 24);
}

TEST_F(TorqueController, GoneAwayItHearsNothingAndComesBack)
{
    // Twenty curve frames are ordered so that the run is still going when the device leaves after
    // the first of them.
    ASSERT_TRUE(setRun({20, 50, 1000, 100, 0, 2}));
    ASSERT_TRUE(line().send(frame(0x11)) && line().send(frame(0x12)));
    EXPECT_EQ(line().receive(frameSize).size(), frameSize);
    ASSERT_TRUE(device().goAway(600));
    line().drain(100);
    EXPECT_EQ(line().ask(powerOnStep(1), 1, 300), QByteArray()) << "off, and the run is lost";
    // The 300 ms spent waiting above and these 400 ms outlast the 600 ms away. The empty drain
    // then shows that neither the old run nor the request made meanwhile is caught up on.
    QThread::msleep(400);
    EXPECT_EQ(line().drain(), QByteArray());
    expectSealed(line().ask(powerOnStep(1), frameSize), 0x6B);
}

// The panel reads 48 bytes at a time, or what came before the line's
// time-out: a frame split with a pause longer than that leaves the reads
// straddling frames until the line pauses again.
TEST(TorqueControllerOnTheChannel, ASplitFrameMisalignsReadsUntilAPause)
{
    SerialDeviceLink link(QString::fromLatin1(script), {});
    // start() reports trouble through fatal failures, which would end start() alone; the macro
    // carries them out to this test.
    ASSERT_NO_FATAL_FAILURE(link.start());
    // A listener reads on its own time, not in answer to its writes.
    ASSERT_TRUE(link.channel.configure(IOCTL_AWAIT_REPLIES, false));
    ASSERT_TRUE(link.device.set(QStringLiteral("RUN"), 0, {3, 20, 900, 90, 0, 2}));
    ASSERT_TRUE(link.device.fault(QStringLiteral("split"), 1, {{"pause_ms", 2 * SerialDeviceLink::TimeoutMs}}));
    QByteArray start = frame(0x11) + frame(0x12);
    ASSERT_EQ(link.channel.write(start.data(), start.size()), start.size());
    // Makes one channel read of up to 48 bytes and trims the block to what came. A negative return
    // counts as nothing read.
    auto readBlock = [&link] {
        QByteArray block(frameSize, '\0');
        block.resize(std::max(0, link.channel.read(block.data(), frameSize)));
        return block;
    };
    // Empty reads (the line silent for a whole time-out) are what the panel
    // throws away too; they are left out here.
    QList<QByteArray> blocks;
    // Stops at the first short block after the opening one, or after 12 reads counting the empty
    // ones. The four frames hold 192 bytes: 24 + 3 * 48 + 24.
    for (int reads = 0; reads < 12 && (blocks.size() < 2 || blocks.back().size() == frameSize); ++reads) {
        const QByteArray block = readBlock();
        if (!block.isEmpty())
            blocks << block;
    }
    QList<int> sizes;
    for (const QByteArray &block : blocks)
        sizes << block.size();
    ASSERT_EQ(sizes, (QList<int>{24, 48, 48, 48, 24}))
        << "the first half, then the rest and the three frames behind it read 24 bytes out of step";
    // A shifted block starts with byte 24 of one frame and ends with byte 23 of the next, so its
    // ends do not form a code and its complement.
    for (int k = 1; k <= 3; ++k)
        EXPECT_NE(quint8(blocks[k][47]), 0xFF - quint8(blocks[k][0])) << blocks[k].toHex().constData();
    ASSERT_TRUE(link.device.control({{"op", "push"}, {"code", 0x1A}}).value("ok").toBool());
    const QByteArray aligned = readBlock();
    expectSealed(aligned, 0x1A);
}

} // namespace
