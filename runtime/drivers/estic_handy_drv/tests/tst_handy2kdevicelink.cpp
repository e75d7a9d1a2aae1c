// The Handy2000 driver through the serial channel against the scripted
// nutrunner controller on a socat pty pair: records pushed with the fields
// the test chooses and read back, each answer checked in the controller's
// log, the controller's faults (wrong sum, split, cut, no ETX, a text that
// is no record), the controller gone and back, and a frame sent again
// after a NAK. Between a fault and the next record no value is read.
#include "driverhandy2ktype4.h"
#include "handy2ktesting.h"
#include "serialdevicelink.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Type = CommunicatorCommand::DataType;

// Joins a real driver, a real serial channel and the scripted controller. Tests call start()
// first, since the link does not exist before, then give orders to the controller and look at both
// ends: its log of answers and what the driver reads.
class Handy2kController : public ::testing::Test
{
protected:
    void start(const QStringList &arguments = {})
    {
        m_link = std::make_unique<SerialDeviceLink>(QStringLiteral("nutrunner/nutrunnerdevice.py"), arguments);
        // A failed ASSERT only leaves the function it stands in, so the failure has to be passed
        // on at each level.
        ASSERT_NO_FATAL_FAILURE(m_link->start());
        // The first access starts the listener.
        ASSERT_EQ(read("DIRTY", Type::BitType).size(), 1);
    }

    ScriptedDevice &device() { return m_link->device; }

    QJsonObject order(const char *op, QJsonObject parameters = {})
    {
        parameters.insert(QStringLiteral("op"), QLatin1String(op));
        const QJsonObject answer = device().control(parameters);
        EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool())
            << op << ": " << qPrintable(answer.value(QStringLiteral("error")).toString());
        return answer;
    }

    // Pushes one record; its id.
    int push(const QJsonObject &result)
    {
        // Without an id in the answer this gives -1.
        return order("push", result).value(QStringLiteral("ids")).toArray().at(0).toInt(-1);
    }

    // The controller's answer to frame `id` once it has one.
    QString answerOf(int id)
    {
        // Asks for the whole log again until the entry has an answer. After 6 seconds without one
        // the text stays empty, which equals none of the expected answers, "none" included.
        QString answer;
        waitUntil([&] {
            for (const QJsonValue &entry : order("pushes").value(QStringLiteral("pushes")).toArray()) {
                const QJsonObject pushed = entry.toObject();
                if (pushed.value(QStringLiteral("id")).toInt() == id)
                    answer = pushed.value(QStringLiteral("answer")).toString();
            }
            return !answer.isEmpty();
        }, 6000);
        return answer;
    }

    QByteArray read(const char *address, Type type, int length = 1)
    {
        return driver.read(&m_link->channel, driverCommand(address, type, length));
    }

    bool readsResume(const char *address, Type type, const QByteArray &value)
    {
        return m_link->readsResume(driver, driverCommand(address, type), value);
    }

    // Both parts are needed: LineStatus keeps its text after a valid record clears the error, so
    // the text alone could come from an earlier fault.
    bool errorIs(const char *text)
    {
        return waitUntil([&] { return driver.hasError() && driver.getLastError() == QLatin1String(text); });
    }

    DriverHandy2kType4 driver;

private:
    // Declared after the driver and so destroyed before it: the channel goes while the driver
    // still exists to stop its listener.
    std::unique_ptr<SerialDeviceLink> m_link;
};

// Only the first number varies, and it is the one that REGF0 reads.
QJsonObject torque(const char *value, const char *date = "240101000000")
{
    return {{"date", date}, {"values", QJsonArray{value, "1", "2", "3"}}};
}

} // namespace

TEST_F(Handy2kController, EachRecordIsAcknowledgedAndItsFieldsAreRead)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The four numbers cover the spellings the pattern allows: a fraction, a sign, no digit before
    // the point and none after it.
    const int id = push({{"field1", 7}, {"field2", 42}, {"field3", 12345678}, {"date", "231231235959"},
                         {"judgement", "C"}, {"values", QJsonArray{"12.5", "-3", "+.25", "1000."}}});
    EXPECT_EQ(answerOf(id), QStringLiteral("ack"));
    // The listener sends ACK before it stores the record, so an answer in the log does not yet
    // mean that the new values can be read.
    ASSERT_TRUE(waitUntil([&] { return read("DIRTY", Type::BitType) == "\x01"; }));
    // Expected bytes are little-endian: 12345678 is 0x00BC614E and 2023 is 0x07E7. REGB0 gives 7,
    // 42, 2 for the letter C, then 12, 31, 23, 59, 59. The explicit lengths keep the 0 bytes
    // inside the literals.
    const ExpectedRead cases[] = {
        {"REGF0", Type::DWordType, 4, floatBytes(12.5f) + floatBytes(-3) + floatBytes(0.25f) + floatBytes(1000)},
        {"REGDW0", Type::DWordType, 1, QByteArray("\x4e\x61\xbc\x00", 4)},
        {"REGB0", Type::ByteType, 8, QByteArray("\x07\x2a\x02\x0c\x1f\x17\x3b\x3b", 8)},
        {"REGW0", Type::WordType, 1, QByteArray("\xe7\x07", 2)},
        {"JUDGE_ASCII", Type::ByteType, 2, QByteArray("C\0", 2)},
        {"DATE", Type::BlockType, 12, "231231235959"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.address, c.type, c.length).toHex(), c.bytes.toHex()) << c.address;
    EXPECT_FALSE(driver.hasError());
    EXPECT_EQ(device().get(QStringLiteral("ANSWERS"), 0, 4), QList<int>({1, 0, 0, 0}));
    // 06 is ACK, and nothing else may have been sent to the controller.
    EXPECT_EQ(device().requests(), QStringList{"06"});
}

TEST_F(Handy2kController, AfterEachFaultNothingIsReadUntilTheNextRecord)
{
    ASSERT_NO_FATAL_FAILURE(start({"--wait-ms", "700"}));
    // A good record comes first, so that there is an old value which a read after the first fault
    // could wrongly return.
    ASSERT_EQ(answerOf(push(torque("1.5", "231231235959"))), QStringLiteral("ack"));
    // NAK is expected for the wrong sum alone; a text that is no record and a frame that is not
    // found get no answer. The replaced frame has a right sum, but with 37 bytes of text it is 40
    // bytes long, below the minimum of 54, so its bytes are skipped as noise.
    const struct
    {
        const char *mode;
        QJsonObject parameters;
        const char *answer;
        const char *error;
    } cases[] = {
        {"bad_sum", {}, "nak", "checksum error"},
        {"mismatch", {}, "none", "invalid command from controller"},
        {"mismatch", {{"letter", "O"}}, "none", "invalid command from controller"},
        {"cut", {}, "none", "packet loss or invalid packet"},
        {"cut", {{"keep", 1}}, "none", "packet loss or invalid packet"},
        {"no_etx", {}, "none", "packet loss or invalid packet"},
        {"replace", {{"hex", QString::fromLatin1(handyFrame(handyText("0102", 37)).toHex())}}, "none",
         "packet loss or invalid packet"},
    };
    int round = 0;
    for (const auto &c : cases) {
        ASSERT_TRUE(device().fault(QLatin1String(c.mode), 1, c.parameters)) << c.mode;
        EXPECT_EQ(answerOf(push(torque("9"))), QLatin1String(c.answer)) << c.mode;
        EXPECT_TRUE(errorIs(c.error)) << c.mode << ": " << qPrintable(driver.getLastError());
        // The record still holds the last good value here; the line error is what keeps it back.
        EXPECT_TRUE(read("REGF0", Type::DWordType).isEmpty()) << c.mode;

        // Each round expects its own value, 20, 21 and so on, so a record left from the round
        // before cannot pass. The increment happens here, hence the round - 1 in the push below.
        const QByteArray next = floatBytes(float(20 + round++));
        const int id = push(torque(QByteArray::number(20 + round - 1).constData()));
        EXPECT_TRUE(readsResume("REGF0", Type::DWordType, next)) << c.mode;
        EXPECT_EQ(answerOf(id), QStringLiteral("ack")) << c.mode;
    }
}

TEST_F(Handy2kController, ARecordSplitIntoPiecesIsTakenWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The pauses have to stay shorter than the channel's time-out: a read that brings nothing
    // while part of a frame is held counts that part as lost.
    const struct
    {
        QJsonObject parameters;
    } cases[] = {
        {{}},
        {{{"at", QJsonArray{1, 20, 40, 55}}, {"pause_ms", 120}}},
        {{{"at", 59}, {"pause_ms", 200}}},
    };
    int value = 30;
    for (const auto &c : cases) {
        ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, c.parameters));
        const int id = push(torque(QByteArray::number(value).constData(), "240202000000"));
        EXPECT_EQ(answerOf(id), QStringLiteral("ack")) << value;
        // Until the new record is stored, the value of the round before is read without an error,
        // so the comparison is repeated.
        EXPECT_TRUE(waitUntil([&] { return read("REGF0", Type::DWordType) == floatBytes(float(value)); })) << value;
        EXPECT_FALSE(driver.hasError()) << qPrintable(driver.getLastError());
        ++value;
    }
}

TEST_F(Handy2kController, TheControllerGoneAndBackPushesAgainAndValuesResume)
{
    ASSERT_NO_FATAL_FAILURE(start({"--wait-ms", "700"}));
    ASSERT_EQ(answerOf(push(torque("4"))), QStringLiteral("ack"));

    // Gone in the middle of a frame: what came is no record.
    ASSERT_TRUE(device().fault(QStringLiteral("split"), 1, {{"at", 30}, {"pause_ms", 1500}}));
    const int cut = push(torque("5"));
    // The log gives the sent bytes in hex, so 60 characters are the 30 bytes before the cut. The
    // controller then leaves during the pause, with the rest of the frame unsent.
    ASSERT_TRUE(waitUntil([&] { return order("pushes").value(QStringLiteral("pushes")).toArray().last().toObject()
                                           .value(QStringLiteral("sent")).toString().size() >= 60; }));
    order("away");
    // The error appears once a read times out with the 30 bytes still held.
    EXPECT_TRUE(errorIs("packet loss or invalid packet"));
    EXPECT_EQ(answerOf(cut), QStringLiteral("none"));

    // While it is off, nothing is read; the record pushed meanwhile waits.
    const int later = push(torque("6"));
    // Repeated reads must not clear the line error: the clearError() in read() touches the
    // driver's own error, and the line's goes with a valid record or CLEARCOMMERR.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(read("REGF0", Type::DWordType).isEmpty());
    order("back");
    // The value goes from 4 to 6, as the record with 5 was cut and never stored.
    EXPECT_TRUE(readsResume("REGF0", Type::DWordType, floatBytes(6)));
    EXPECT_EQ(answerOf(later), QStringLiteral("ack"));
}

TEST_F(Handy2kController, AFrameSentAgainAfterANakIsTaken)
{
    ASSERT_NO_FATAL_FAILURE(start({"--resend", "1"}));
    ASSERT_TRUE(device().fault(QStringLiteral("bad_sum"), 1, {{"by", 3}}));
    const int id = push(torque("7.25"));
    EXPECT_EQ(answerOf(id), QStringLiteral("nak"));
    // The repeated frame has its own entry in the log, with the next id.
    EXPECT_EQ(answerOf(id + 1), QStringLiteral("ack"));
    EXPECT_TRUE(readsResume("REGF0", Type::DWordType, floatBytes(7.25f)));
    // One ACK and one NAK: the damaged frame and its repetition were each answered once.
    EXPECT_EQ(device().get(QStringLiteral("ANSWERS"), 0, 4), QList<int>({1, 1, 0, 0}));
}
