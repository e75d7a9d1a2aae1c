// The G-code program transfer through the serial channel against the
// scripted HUST controller on a socat pty pair: uploads of the current
// and of all programs, sends with and without the burn at the controller's
// clock, and a controller that stays silent, stops part way or answers
// differently each time; the loop read resumes after each.
#include "driverhustcontroller.h"
#include "drivertools.h"
#include "hustgcodeprotocol.h"
#include "husttesting.h"
#include "serialdevicelink.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using Type = CommunicatorCommand::DataType;

namespace {

// Marks the application for the life of the fixture. The destructor writes an invalid QVariant,
// which removes the property altogether.
struct PanelRuntimeMark
{
    PanelRuntimeMark() { qApp->setProperty("wxr_env", true); }
    ~PanelRuntimeMark() { qApp->setProperty("wxr_env", QVariant()); }
};

// The two texts differ, so an upload of the wrong set shows. The upload of all programs must give
// both, in this order, joined by a line break.
const QByteArray current = "O0001\nG0 X0 Y0\nM30";
const QByteArray stored = "O0002\nG0 Z5\nM30";

// Runs the driver over a real serial channel with its own default pauses, which is why the waits
// here are much longer than with a fake line.
class HustProgramLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT inside start() only leaves start() itself; the wrapper makes SetUp() stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(link.start());
        // The device answers every control request with an object; a missing "ok" reads as false
        // and ends the setup here.
        ASSERT_TRUE(link.device.control({{"op", "set_programs"},
                                         {"current", QString::fromLatin1(current)},
                                         {"stored", QJsonArray{QString::fromLatin1(current), QString::fromLatin1(stored)}}})
                        .value(QStringLiteral("ok")).toBool());
        // Double word 1 starts at 5, and the tests count up from there. loopReadServes() relies on
        // this start value.
        ASSERT_TRUE(link.device.set(QStringLiteral("d"), 1, {5}));
        ASSERT_TRUE(loopReadServes(5));
    }

    QByteArray read(const char *address, Type type, int length = 1)
    {
        return driver.read(&link.channel, driverCommand(address, type, length));
    }
    bool write(const char *address, Type type, const QByteArray &data)
    {
        return driver.write(&link.channel, driverCommand(address, type, data.size()), data);
    }
    quint32 status() { return QByteArrayToInt(read("PROTOCOL_STATUS0", Type::DWordType)); }
    bool statusHas(quint32 bits, int waitMs = 30000)
    {
        // Polls until all the bits are set; reads during the transfer are empty and so cannot
        // satisfy it early.
        return waitUntil([&] { return (status() & bits) == bits; }, waitMs);
    }
    // The loop read gives `value`, the values set before it in between.
    bool loopReadServes(int value)
    {
        QList<QByteArray> earlier;
        // Lists the values that may still arrive from before the last change: for 7 these are 5
        // and 6. Any other value counts as wrong.
        for (int before = 5; before < value; ++before)
            earlier << dwordBytes(before);
        return readsResume(driver, &link.channel, driverCommand("DW1", Type::DWordType), dwordBytes(value), earlier,
                           15000);
    }
    // Filters the device's frame log by kind. The log runs on from the last clearLog(), so a test
    // clears it before the step whose frames it counts.
    QList<QJsonObject> frames(const char *kind)
    {
        QList<QJsonObject> found;
        for (const QJsonValue &frame : link.device.control({{"op", "frames"}}).value(QStringLiteral("frames")).toArray()) {
            if (frame.toObject().value(QStringLiteral("kind")).toString() == QLatin1String(kind))
                found << frame.toObject();
        }
        return found;
    }
    QJsonArray downloads()
    {
        return link.device.control({{"op", "programs"}}).value(QStringLiteral("downloads")).toArray();
    }

    // The order matters on destruction: the driver ends before the link whose channel it uses, and
    // the mark outlives both.
    PanelRuntimeMark mark;
    SerialDeviceLink link{QStringLiteral("hust/hustcontroller.py"), {}, 38400, DriverSetting(100, 0, 0, 0)};
    DriverHustController driver;
};

} // namespace

TEST_F(HustProgramLine, TheCurrentAndAllProgramsAreUploaded)
{
    const struct
    {
        const char *name;
        const char *programs;
        QByteArray text;
    } cases[] = {
        {"ReadCurrentCode0", "current", current},
        {"ReadAllCode0", "all", current + "\n" + stored},
    };
    int value = 5;
    for (const auto &c : cases) {
        // Takes away the UploadDone of the round before, which would otherwise satisfy the wait
        // below before the new upload has ended.
        ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
        ASSERT_TRUE(link.device.clearLog());
        ASSERT_TRUE(write(c.name, Type::BitType, hex("01")));
        ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadDone)) << c.name;
        EXPECT_EQ(status(), quint32(HustGCodeprotocol::UploadRequested | HustGCodeprotocol::UploadDone)) << c.name;
        EXPECT_EQ(read("ReadCode", Type::BlockType, 100), c.text) << c.name;
        EXPECT_TRUE(read("ReadCode", Type::BlockType, 100).isEmpty()) << c.name;
        const QList<QJsonObject> requests = frames("program_request");
        // Two answers must agree, so two requests are the least. On a real line a disturbed answer
        // may cost more, so there is no exact count.
        ASSERT_GE(requests.size(), 2) << c.name;
        EXPECT_EQ(requests.first().value(QStringLiteral("programs")).toString(), QLatin1String(c.programs));
        // A value not used before, 6 in the first round and 7 in the second, shows that the loop
        // read fetches again and does not repeat what it held before the transfer.
        ASSERT_TRUE(link.device.set(QStringLiteral("d"), 1, {++value}));
        EXPECT_TRUE(loopReadServes(value)) << c.name;
    }
}

// Checks a send from the controller's side: what text it stored, whether it burned it, and how far
// apart the frames came in.
TEST_F(HustProgramLine, ASendReachesTheControllerAndIsBurnedWhenAsked)
{
    int value = 5;
    for (const bool burn : {false, true}) {
        ASSERT_TRUE(link.device.clearLog());
        // Has to come before the text, whose write starts the send at once. The first round writes
        // 0 and the second 1.
        ASSERT_TRUE(write("BurningCodeBit0", Type::BitType, burn ? hex("01") : hex("00")));
        ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
        ASSERT_TRUE(write("Code2CtrlCmd", Type::BlockType, "O0003\n\nG1 X2 F100\n\nM30"));
        ASSERT_TRUE(statusHas(HustGCodeprotocol::SendDone)) << burn;

        const QJsonArray sent = downloads();
        ASSERT_FALSE(sent.isEmpty());
        // The newest entry belongs to this round, even if the list still holds the program of the
        // round before.
        const QJsonObject last = sent.last().toObject();
        // The empty lines of the written text must be gone by the time it reaches the controller.
        EXPECT_EQ(last.value(QStringLiteral("text")).toString(), QStringLiteral("O0003\nG1 X2 F100\nM30"));
        EXPECT_EQ(last.value(QStringLiteral("burned")).toBool(), burn);

        const QList<QJsonObject> announce = frames("announce");
        const QList<QJsonObject> body = frames("program");
        const QList<QJsonObject> burns = frames("burn");
        // Exactly one frame of each kind: a frame sent twice would fail here even if the stored
        // text were right.
        ASSERT_EQ(announce.size(), 1);
        ASSERT_EQ(body.size(), 1);
        ASSERT_EQ(burns.size(), burn ? 1 : 0);
        const auto at = [](const QJsonObject &frame) { return frame.value(QStringLiteral("at_ms")).toDouble(); };
        // The driver pauses 300 ms between frames; the device stamps a frame
        // when it takes it up, later by however long a busy machine kept it
        // from running, so a gap may look shorter by that. No pause, or a
        // pause cut short, gives far less.
        EXPECT_GE(at(body.first()) - at(announce.first()), 200);
        // Without the burn there is no third frame, and first() on an empty list is not allowed.
        if (burn) {
            EXPECT_GE(at(burns.first()) - at(body.first()), 200);
        }
        EXPECT_EQ(read("ReadCode", Type::BlockType, 100), QByteArray("O0003\nG1 X2 F100\nM30"));

        ASSERT_TRUE(link.device.set(QStringLiteral("d"), 1, {++value}));
        EXPECT_TRUE(loopReadServes(value)) << burn;
    }
}

// Each row names a fault and the one end bit it must lead to. Silence counts as an empty program
// and ends in UploadDone; a cut or changing answer ends in UploadFailed. No row leaves a text to
// read.
TEST_F(HustProgramLine, AControllerThatMisbehavesEndsTheUploadWithinItsBound)
{
    const struct
    {
        const char *what;
        const char *mode;
        QJsonObject parameters;
        quint32 status;
        QByteArray text;
    } cases[] = {
        {"silent", "silence", {{"on", "program"}}, HustGCodeprotocol::UploadDone, {}},
        {"cut part way", "cut", {{"on", "program"}, {"keep", 12}}, HustGCodeprotocol::UploadFailed, {}},
        {"never agreeing", "vary", {}, HustGCodeprotocol::UploadFailed, {}},
    };
    int value = 5;
    for (const auto &c : cases) {
        // Faults are cleared at the start and again after the checks, so that no row runs under
        // the fault of the row before and the loop read is judged on a healthy device.
        ASSERT_TRUE(link.device.clearFaults());
        ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
        ASSERT_TRUE(link.device.fault(QString::fromLatin1(c.mode), 20, c.parameters));
        ASSERT_TRUE(write("ReadCurrentCode0", Type::BitType, hex("01")));
        // The longest wait of this file, since the driver uses up its repeated requests before it
        // gives up.
        ASSERT_TRUE(statusHas(HustGCodeprotocol::UploadRequested | c.status, 40000)) << c.what;
        // Masking both end bits and comparing with one of them also proves that the other is
        // clear.
        EXPECT_EQ(status() & (HustGCodeprotocol::UploadDone | HustGCodeprotocol::UploadFailed), c.status) << c.what;
        EXPECT_EQ(read("ReadCode", Type::BlockType, 100), c.text) << c.what;
        ASSERT_TRUE(link.device.clearFaults());
        ASSERT_TRUE(link.device.set(QStringLiteral("d"), 1, {++value}));
        EXPECT_TRUE(loopReadServes(value)) << c.what;
    }
    // A write of 2 starts nothing.
    ASSERT_TRUE(link.device.clearLog());
    ASSERT_TRUE(write("PROTOCOL_STATUS0", Type::DWordType, dwordBytes(0)));
    ASSERT_TRUE(write("ReadAllCode0", Type::BitType, hex("02")));
    // Nothing signals a transfer that does not start, so the test gives it a second in which a
    // request would have shown up in the log.
    QThread::msleep(1000);
    EXPECT_EQ(status(), 0u);
    EXPECT_TRUE(frames("program_request").isEmpty());
}
